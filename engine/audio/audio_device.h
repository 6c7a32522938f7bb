// The OpenAL output: a device with its context. Three kinds of output and a silent fallback:
//   Default   the system's sound device (or the one named); OpenAL Soft picks the driver,
//             and ALSOFT_DRIVERS=null in the environment makes that its null driver;
//   Null      OpenAL Soft's null driver: mixes in real time and throws the sound away
//             (headless runs); it must be the process's first OpenAL device to take effect;
//   Loopback  mixes only when render() is called, into memory (tests, offline rendering);
//   None      no OpenAL at all.
// When the device cannot be opened the device logs one warning and stays silent: the rest of
// the audio layer then plays nothing and keeps working. Main thread only.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/core/log.h"

namespace sky {

enum class AudioOutput { Default, Null, Loopback, None };

struct AudioDeviceOptions {
  AudioOutput output = AudioOutput::Default;
  std::string deviceName;    // Default only; empty = the system's default device
  int loopbackRate = 44100;  // Loopback only: frames per second that render() produces
  int voices = 48;           // OpenAL sources made once at start, shared by all audio sources
};

class AudioDevice {
 public:
  AudioDevice(Log& log, const AudioDeviceOptions& options);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool isSilent() const;
  AudioOutput output() const { return output_; }
  // The device's name as OpenAL reports it; empty when silent.
  const std::string& name() const { return name_; }
  // Output frames per second; 0 when silent.
  int sampleRate() const { return sampleRate_; }
  // OpenAL takes float32 buffers (AL_EXT_float32); otherwise clips are uploaded as int16.
  bool floatBuffers() const { return floatBuffers_; }

  // Makes this device's context the current one before OpenAL calls; false when silent.
  // Cheap when it already is current (several devices may exist at once in tests).
  bool makeCurrent();

  // Loopback only: mixes out.size() mono frames of everything playing into `out` and returns
  // true. Any other device fills `out` with zeros and returns false.
  bool render(std::span<float> out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  AudioOutput output_;
  std::string name_;
  int sampleRate_ = 0;
  bool floatBuffers_ = false;
};

}  // namespace sky
