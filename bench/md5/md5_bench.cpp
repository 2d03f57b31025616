// Throughput of the MD5 core that the control and the installer share
// against OpenSSL's on the same buffers. Target: at least 0.9 of OpenSSL's
// bytes per second at 1 KiB and at 1 MiB.
#include "platform/md5/md5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

namespace {

std::vector<uint8_t> buffer(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 131 + 7);
    return b;
}

void BM_OurMd5(benchmark::State& state) {
    const auto data = buffer(size_t(state.range(0)));
    for (auto _ : state) {
        auto d = md5::of(data.data(), data.size());
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_OpensslMd5(benchmark::State& state) {
    const auto data = buffer(size_t(state.range(0)));
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const EVP_MD* md5 = EVP_md5();
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    for (auto _ : state) {
        EVP_DigestInit_ex(ctx, md5, nullptr);
        EVP_DigestUpdate(ctx, data.data(), data.size());
        EVP_DigestFinal_ex(ctx, d, &n);
        benchmark::DoNotOptimize(d);
    }
    EVP_MD_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK(BM_OurMd5)->Arg(1024)->Arg(1 << 20);
BENCHMARK(BM_OpensslMd5)->Arg(1024)->Arg(1 << 20);
BENCHMARK_MAIN();
