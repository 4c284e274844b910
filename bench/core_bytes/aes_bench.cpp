// KesCrypt deciphering against a bare EVP AES-256-CBC loop.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

#include "kestrune/core/crypto/kes_crypt.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Times KesCrypt::DeCrypt and a hand-written EVP decryption loop over the same ciphertext, so the
// gap between them is the cost of the wrapper. Both take their input from a cache that encrypts a
// constant plaintext once per size, before the timed loop begins, with one shared key and IV.
// Throughput is counted in ciphertext bytes on both sides.
const Bytes kKey(32, 0x42);
const Bytes kIV(16, 0x24);

const Bytes& Cipher(size_t size) {
    static std::map<size_t, Bytes> ciphers;
    // Encryption runs only when the size is new. Map nodes do not move, so references returned
    // earlier stay valid as sizes are added.
    auto [it, added] = ciphers.try_emplace(size);
    if (added) it->second = *Kestrune::Cryptography::KesCrypt::EnCrypt(Bytes(size, 0x5A), kKey, kIV);
    return it->second;
}

void BM_KesCryptDeCrypt(benchmark::State& state) {
    const Bytes& cipher = Cipher(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto plain = Kestrune::Cryptography::KesCrypt::DeCrypt(cipher, kKey, kIV);
        benchmark::DoNotOptimize(plain->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cipher.size()));
}

void BM_EvpDecryptBaseline(benchmark::State& state) {
    const Bytes& cipher = Cipher(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // EVP_DecryptUpdate may write up to a block more than it is given, hence the 16 spare
        // bytes; the resize after the final call trims to n + tail.
        Bytes plain(cipher.size() + 16);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0, tail = 0;
        EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKey.data(), kIV.data());
        EVP_DecryptUpdate(ctx, plain.data(), &n, cipher.data(), static_cast<int>(cipher.size()));
        EVP_DecryptFinal_ex(ctx, plain.data() + n, &tail);
        EVP_CIPHER_CTX_free(ctx);
        plain.resize(static_cast<size_t>(n + tail));
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cipher.size()));
}

BENCHMARK(BM_KesCryptDeCrypt)->Arg(4 << 10)->Arg(1 << 20);
BENCHMARK(BM_EvpDecryptBaseline)->Arg(4 << 10)->Arg(1 << 20);

}  // namespace
