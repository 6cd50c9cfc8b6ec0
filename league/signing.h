// The league's secrets and what is made with them: the league key that seeds the deals, each
// board's Ed25519 signing key and its public half, the signatures of packets and tables, and
// short codes for file names.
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

// A board's public key (Ed25519), which may be shown and sent whole.
struct PublicKey {
  std::array<unsigned char, 32> bytes{};
  bool operator==(const PublicKey&) const = default;
};
// 64 lower-case hexadecimal digits.
std::string PublicKeyHex(const PublicKey& key);
// 64 hexadecimal digits (either case); nullopt for anything else.
std::optional<PublicKey> ParsePublicKeyHex(std::string_view hex);

// A board's signing key: the 32-byte seed of crypto_sign_seed_keypair, kept in league.cfg
// only, and the public half made from it.
struct SigningKey {
  SecretKey seed;
  PublicKey publicKey;
};
// The key of a seed.
SigningKey SigningKeyOf(const SecretKey& seed);
// A fresh key from the system's random numbers.
SigningKey NewSigningKey();
// The seed as league.cfg keeps it, 64 lower-case hexadecimal digits: for that file alone.
std::string SeedHexForConfig(const SigningKey& key);

inline constexpr size_t kSignatureDigits = 128;
// The detached Ed25519 signature (crypto_sign_detached) of `text`, as 128 lower-case
// hexadecimal digits.
std::string SignHex(std::string_view text, const SigningKey& key);
// Whether `signatureHex` (lower-case digits) is the key's signature of `text`.
bool SignatureVerifies(std::string_view text, std::string_view signatureHex, const PublicKey& key);

// What a board signs with its old key when it takes a new one:
//   "TANDRAL-KEY 2" CR LF, the league's name CR LF, the board's address CR LF, the new public
//   key in hex CR LF.
std::string KeyChangeText(std::string_view league, std::string_view address,
                          const PublicKey& newKey);

// Four characters 0-9 a-z standing for a text (an address), the same on every machine: the
// first four bytes of its BLAKE2b hash (crypto_generichash, 32 bytes, no key) as a number,
// little-endian, written in base 36 and cut to its last four digits.
std::string ShortCode(std::string_view text);
// The last four base-36 digits of a number, with leading zeros.
std::string Base36Four(std::uint64_t number);

// libsodium ready for use; raises std::runtime_error when it cannot start.
void StartSodium();
