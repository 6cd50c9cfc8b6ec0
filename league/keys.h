// The league's secrets and what is made with them: keys read from hex, the authentication tags
// of packets and tables, and short codes for file names.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A 32-byte key that wipes itself when it goes. It is never written anywhere but its own file.
class SecretKey {
 public:
  static constexpr size_t kBytes = 32;
  SecretKey() = default;
  explicit SecretKey(const std::array<unsigned char, kBytes>& bytes) : bytes_(bytes) {}
  SecretKey(const SecretKey&) = default;
  SecretKey& operator=(const SecretKey&) = default;
  ~SecretKey();
  [[nodiscard]] const unsigned char* Data() const { return bytes_.data(); }

 private:
  std::array<unsigned char, kBytes> bytes_{};
};

// Whether two keys are the same, compared in constant time.
bool SameKey(const SecretKey& a, const SecretKey& b);

// 64 hexadecimal digits (either case); nullopt for anything else.
std::optional<SecretKey> ParseKeyHex(std::string_view hex);

// The tag of a packet or table: libsodium's crypto_auth (HMAC-SHA-512-256) of `text` with the
// key, as 64 lower-case hexadecimal digits.
std::string TagHex(std::string_view text, const SecretKey& key);
// Whether `tagHex` is the tag of `text` with the key, compared in constant time.
bool TagVerifies(std::string_view text, std::string_view tagHex, const SecretKey& key);

// Four characters 0-9 a-z standing for a text (an address), the same on every machine: the
// first four bytes of its BLAKE2b hash (crypto_generichash, 32 bytes, no key) as a number,
// little-endian, written in base 36 and cut to its last four digits.
std::string ShortCode(std::string_view text);
// The last four base-36 digits of a number, with leading zeros.
std::string Base36Four(std::uint64_t number);

// libsodium ready for use; raises std::runtime_error when it cannot start.
void StartSodium();
