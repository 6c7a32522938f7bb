/*
 * Makes, hashes and parses the secrets that identify a player's device, with hex text as the
 * common form.
 */
#include "server/auth.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace skyserver {

namespace {

std::string hex(const unsigned char* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    // High half first: the byte 175 (0xaf) gives "af".
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

}  // namespace

std::string randomHex(int bytes) {
  std::vector<unsigned char> buffer(static_cast<size_t>(bytes));
  // Any result but 1 means the buffer may not hold random bytes, so no secret is made from it.
  if (RAND_bytes(buffer.data(), bytes) != 1)
    throw std::runtime_error("the system's random generator failed");
  return hex(buffer.data(), buffer.size());
}

std::string hashSecret(std::string_view secret) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(secret.data(), secret.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return hex(digest, size);
}

std::optional<std::string> bearerSecret(std::string_view header) {
  constexpr std::string_view prefix = "Bearer ";
  if (header.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view secret = header.substr(prefix.size());
  // Upper-case digits are refused too: hashSecret works on the characters, so the same bytes in
  // another case would hash differently.
  const bool wellFormed =
      secret.size() == 64 && std::all_of(secret.begin(), secret.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
      });
  if (!wellFormed) return std::nullopt;
  return std::string(secret);
}

}  // namespace skyserver
