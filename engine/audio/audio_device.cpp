/*
 * Opens an OpenAL device and context for the chosen output, or leaves both null, which is the
 * silent state the other methods test for. The constructor collects the first failure as text, and
 * a single place then logs it and undoes what was opened. Devices share one record of the current
 * context, so makeCurrent() has to come before OpenAL calls that depend on the context. Loopback
 * output advances when render() pulls samples from it.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>

namespace sky {

namespace {
// The context made current last through makeCurrent(), so repeated calls cost nothing.
ALCcontext* gCurrent = nullptr;

// alcGetError() also clears the stored error, so it is read once and kept.
std::string alcErrorText(ALCdevice* device) {
  ALCenum e = alcGetError(device);
  const ALCchar* text = e == ALC_NO_ERROR ? nullptr : alcGetString(device, e);
  return text ? text : "no error code";
}
}  // namespace

struct AudioDevice::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

AudioDevice::AudioDevice(Log& log, const AudioDeviceOptions& options)
    : impl_(std::make_unique<Impl>()), output_(options.output) {
  if (output_ == AudioOutput::None) {
    log.info("audio: no output requested; sound is off");
    return;
  }
  // OpenAL reads attributes as key and value pairs up to a zero. Loopback uses six entries and the
  // voice count two, so at least eight zeros remain as the terminator; new attributes must leave
  // one.
  ALCint attrs[16] = {0};
  int n = 0;
  std::string failure;
  if (output_ == AudioOutput::Loopback) {
    // Loopback functions belong to an extension, so they are looked up at run time and may be
    // null; the checks below run before the first call through them.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    impl_->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // A requested rate of 4000 becomes 8000, and 500000 becomes 192000.
    const int rate = std::clamp(options.loopbackRate, 8000, 192000);
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !openLoopback ||
        !impl_->renderSamples || !formatSupported) {
      failure = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    } else if ((impl_->device = openLoopback(nullptr)) == nullptr) {
      failure = "the loopback device cannot be opened";
    } else if (!formatSupported(impl_->device, rate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
      failure = "the loopback device cannot render mono float at " + std::to_string(rate) + " Hz";
    } else {
      // Mono float output: a test reads exactly what the sources sum to.
      const ALCint loopback[] = {
          ALC_FREQUENCY,        rate,          ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
          ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT};
      for (ALCint a : loopback) attrs[n++] = a;
    }
  } else {
    // OpenAL Soft reads its driver list once, when the library first starts.
    if (output_ == AudioOutput::Null) setenv("ALSOFT_DRIVERS", "null", 1);
    // A null name asks OpenAL for its default device.
    const char* name = options.deviceName.empty() ? nullptr : options.deviceName.c_str();
    impl_->device = alcOpenDevice(name);
    if (!impl_->device)
      failure =
          "no sound device" + (name ? " named \"" + options.deviceName + "\"" : std::string());
  }
  if (failure.empty()) {
    // Enough mono sources for the voice pool; OpenAL Soft's own default is 255.
    attrs[n++] = ALC_MONO_SOURCES;
    attrs[n++] = std::max(options.voices, 1);
    impl_->context = alcCreateContext(impl_->device, attrs);
    if (!impl_->context) failure = "no OpenAL context (" + alcErrorText(impl_->device) + ")";
  }
  if (!failure.empty()) {
    // Not a content error: the game runs on, silent.
    log.warning("audio: " + failure + "; sound is off");
    // The device may be open already, when the format was refused or the context failed. Clearing
    // the pointer keeps the destructor from closing it a second time.
    if (impl_->device) alcCloseDevice(impl_->device);
    impl_->device = nullptr;
    return;
  }
  // Must precede alIsExtensionPresent(), which answers for the current context.
  makeCurrent();
  const ALCchar* deviceName = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
  name_ = deviceName ? deviceName : "";
  alcGetIntegerv(impl_->device, ALC_FREQUENCY, 1, &sampleRate_);
  floatBuffers_ = alIsExtensionPresent("AL_EXT_float32");
  log.info("audio: output \"" + name_ + "\" at " + std::to_string(sampleRate_) + " Hz");
}

AudioDevice::~AudioDevice() {
  if (impl_->context) {
    // A context must not be current while it is destroyed. OpenAL is asked as well as the record,
    // since the two can differ if something else switched contexts.
    if (gCurrent == impl_->context || alcGetCurrentContext() == impl_->context) {
      alcMakeContextCurrent(nullptr);
      gCurrent = nullptr;
    }
    alcDestroyContext(impl_->context);
  }
  // The device goes last, because OpenAL refuses to close one that still has contexts.
  if (impl_->device) alcCloseDevice(impl_->device);
}

bool AudioDevice::isSilent() const { return impl_->context == nullptr; }

bool AudioDevice::makeCurrent() {
  if (!impl_->context) return false;
  // The record is trusted without asking OpenAL, so a context switched by a direct
  // alcMakeContextCurrent() call elsewhere goes unnoticed here.
  if (gCurrent != impl_->context) {
    alcMakeContextCurrent(impl_->context);
    gCurrent = impl_->context;
  }
  return true;
}

bool AudioDevice::render(std::span<float> out) {
  // Both are tested: a loopback device that failed to open may have the function but no context.
  if (!impl_->context || !impl_->renderSamples) {
    std::fill(out.begin(), out.end(), 0.0f);
    return false;
  }
  // With mono float output one frame is one float, so the span's size is the frame count.
  impl_->renderSamples(impl_->device, out.data(), ALCsizei(out.size()));
  return true;
}

}  // namespace sky
