// Keys, tags and short codes, on libsodium.

#include "league/signing.h"

#include <sodium.h>

#include <stdexcept>

// Turns keys into hex and back, signs and checks texts, and makes the codes used in file names. A
// signing key is held as its 32-byte seed; SigningKeyOf and SignHex expand it into libsodium's
// longer secret form when needed and wipe that form straight after. Callers need no set-up,
// because the free functions that use libsodium start it themselves, while the helpers Hex and
// FromHex rely on their callers for that. Malformed hex comes back as nullopt or false.
SecretKey::~SecretKey() {
  sodium_memzero(bytes_.data(), bytes_.size());
}

void StartSodium() {
  // sodium_init gives 0 the first time, 1 when it has already run and -1 on failure, so only a
  // negative result is an error and repeated calls are fine.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

bool SameKey(const SecretKey& a, const SecretKey& b) {
  StartSodium();
  return sodium_memcmp(a.Data(), b.Data(), SecretKey::kBytes) == 0;
}

std::optional<SecretKey> ParseKeyHex(std::string_view hex) {
  StartSodium();
  if (hex.size() != 2 * SecretKey::kBytes) return std::nullopt;
  std::array<unsigned char, SecretKey::kBytes> bytes{};
  size_t length = 0;
  const int failed =
      sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length, nullptr);
  if (failed != 0 || length != bytes.size() ||
      hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
    // A failed decode may have left the first bytes of a real key here, so this way out wipes the
    // buffer too.
    sodium_memzero(bytes.data(), bytes.size());
    return std::nullopt;
  }
  // The SecretKey holds its own copy and wipes it; the plain array has no destructor to do so and
  // is wiped by hand.
  SecretKey key(bytes);
  sodium_memzero(bytes.data(), bytes.size());
  return key;
}

namespace {

std::string Hex(const unsigned char* bytes, size_t size) {
  // sodium_bin2hex also writes a closing null, so 32 bytes need 65 characters; pop_back then
  // leaves 64.
  std::string hex(2 * size + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

// Exactly `size` bytes from lower- or upper-case digits; false for anything else.
bool FromHex(std::string_view hex, unsigned char* bytes, size_t size) {
  if (hex.size() != 2 * size) return false;
  // Checked before decoding starts, so a refused text leaves `bytes` untouched.
  for (const char ch : hex) {
    const bool digit =
        (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
    if (!digit) return false;
  }
  size_t length = 0;
  return sodium_hex2bin(bytes, size, hex.data(), hex.size(), nullptr, &length, nullptr) == 0 &&
         length == size;
}

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::string PublicKeyHex(const PublicKey& key) {
  StartSodium();
  return Hex(key.bytes.data(), key.bytes.size());
}

std::optional<PublicKey> ParsePublicKeyHex(std::string_view hex) {
  StartSodium();
  PublicKey key;
  if (!FromHex(hex, key.bytes.data(), key.bytes.size())) return std::nullopt;
  return key;
}

SigningKey SigningKeyOf(const SecretKey& seed) {
  StartSodium();
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret{};
  SigningKey key{seed, {}};
  crypto_sign_seed_keypair(key.publicKey.bytes.data(), secret.data(), seed.Data());
  sodium_memzero(secret.data(), secret.size());
  return key;
}

SigningKey NewSigningKey() {
  StartSodium();
  std::array<unsigned char, SecretKey::kBytes> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  const SecretKey seed(bytes);
  sodium_memzero(bytes.data(), bytes.size());
  return SigningKeyOf(seed);
}

std::string SeedHexForConfig(const SigningKey& key) {
  StartSodium();
  return Hex(key.seed.Data(), SecretKey::kBytes);
}

std::string SignHex(std::string_view text, const SigningKey& key) {
  StartSodium();
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> unused{};
  // The seed yields both halves again; only the secret one is wanted here, but the call must have
  // somewhere to put the public one.
  crypto_sign_seed_keypair(unused.data(), secret.data(), key.seed.Data());
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, Bytes(text), text.size(), secret.data());
  sodium_memzero(secret.data(), secret.size());
  return Hex(signature.data(), signature.size());
}

bool SignatureVerifies(std::string_view text, std::string_view signatureHex, const PublicKey& key) {
  StartSodium();
  // FromHex would take capitals as well; refusing them first leaves each signature just one
  // accepted spelling.
  if (signatureHex.find_first_not_of("0123456789abcdef") != std::string_view::npos) return false;
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  if (!FromHex(signatureHex, signature.data(), signature.size())) return false;
  return crypto_sign_verify_detached(signature.data(), Bytes(text), text.size(),
                                     key.bytes.data()) == 0;
}

std::string KeyChangeText(std::string_view league, std::string_view address,
                          const PublicKey& newKey) {
  // The signature covers these exact bytes, so changing a line end or the order makes signatures
  // already given fail.
  return "TANDRAL-KEY 2\r\n" + std::string(league) + "\r\n" + std::string(address) + "\r\n" +
         PublicKeyHex(newKey) + "\r\n";
}

std::string Base36Four(std::uint64_t number) {
  static constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string code(4, '0');
  // Fills from the right: 1295 gives "00zz", and 1679616, which is 36 to the fourth, wraps round
  // to "0000".
  for (size_t i = 4; i-- > 0;) {
    code[i] = kDigits[number % 36];
    number /= 36;
  }
  return code;
}

std::string ShortCode(std::string_view text) {
  StartSodium();
  std::array<unsigned char, crypto_generichash_BYTES> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(text.data()),
                     text.size(), nullptr, 0);
  // Shifts rather than a memory copy keep the number free of the machine's byte order: hash bytes
  // 1, 1, 0, 0 make 257, which is "0075".
  const std::uint64_t number =
      std::uint64_t{hash[0]} | (std::uint64_t{hash[1]} << 8U) | (std::uint64_t{hash[2]} << 16U) |
      (std::uint64_t{hash[3]} << 24U);
  return Base36Four(number);
}
