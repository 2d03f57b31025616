/*
 * Computes MD5 digests over a message handed in pieces or in one call. A Context goes through
 * init(), then update() for each piece, then finish(); of() makes that round trip on a local one.
 * Whole 64-byte blocks are folded into the four state words by transform(), and a shorter
 * remainder waits in the context's buffer, with count telling how much of it is filled. finish()
 * pads that remainder, appends the length and writes the state out as bytes.
 */
#include "platform/md5/md5.h"

#include <bit>
#include <cstring>

namespace md5 {

namespace {

// Loads four message bytes as a little-endian number on either kind of host: 01 02 03 04 gives
// 0x04030201. memcpy allows an unaligned p, which occurs when update() passes the caller's bytes
// straight on.
inline std::uint32_t word(const std::uint8_t* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap32(w);
    return w;
}

// The round functions in the forms that leave the compiler the shortest
// chain of dependent operations: G as a sum of two disjoint masks, so that
// its halves are computed alongside the previous step.
#define MD5_F(b, c, d) ((((c) ^ (d)) & (b)) ^ (d))
#define MD5_H(b, c, d) ((b) ^ (c) ^ (d))
#define MD5_I(b, c, d) ((c) ^ ((b) | ~(d)))

// The first argument is the register being replaced. Callers rotate the names instead of moving
// values. x + t goes in first because it needs nothing from the step before, whose result arrives
// as b.
#define STEP_F(a, b, c, d, x, t, s)                                                                          \
    a += (x) + (t);                                                                                          \
    a += MD5_F(b, c, d);                                                                                     \
    a = std::rotl(a, s) + (b);
// Takes c where d has a 0 bit and b where it has a 1, so adding the masks equals or-ing them. Of
// the two, only the second reads b, which the previous step has just written.
#define STEP_G(a, b, c, d, x, t, s)                                                                          \
    a += (x) + (t);                                                                                          \
    a += (~(d) & (c));                                                                                       \
    a += ((d) & (b));                                                                                        \
    a = std::rotl(a, s) + (b);
#define STEP_H(a, b, c, d, x, t, s)                                                                          \
    a += (x) + (t);                                                                                          \
    a += MD5_H(b, c, d);                                                                                     \
    a = std::rotl(a, s) + (b);
#define STEP_I(a, b, c, d, x, t, s)                                                                          \
    a += (x) + (t);                                                                                          \
    a += MD5_I(b, c, d);                                                                                     \
    a = std::rotl(a, s) + (b);

} // namespace

// With blocks at 0 the loop is skipped and st keeps its values; update() relies on this when less
// than a block is left.
void transform(std::uint32_t st[4], const std::uint8_t* p, std::size_t blocks) {
    std::uint32_t a = st[0], b = st[1], c = st[2], d = st[3];
    for (; blocks > 0; --blocks, p += 64) {
        const std::uint32_t x0 = word(p), x1 = word(p + 4), x2 = word(p + 8), x3 = word(p + 12),
                            x4 = word(p + 16), x5 = word(p + 20), x6 = word(p + 24), x7 = word(p + 28),
                            x8 = word(p + 32), x9 = word(p + 36), x10 = word(p + 40), x11 = word(p + 44),
                            x12 = word(p + 48), x13 = word(p + 52), x14 = word(p + 56), x15 = word(p + 60);
        // Added back after the steps; the sums are also the starting values for the next block.
        const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d;
        // Each group of sixteen steps reads every word once, in its own order modulo 16: straight
        // through, from 1 in jumps of 5, from 5 in jumps of 3, from 0 in jumps of 7.
        STEP_F(a, b, c, d, x0, 0xd76aa478, 7)
        STEP_F(d, a, b, c, x1, 0xe8c7b756, 12)
        STEP_F(c, d, a, b, x2, 0x242070db, 17)
        STEP_F(b, c, d, a, x3, 0xc1bdceee, 22)
        STEP_F(a, b, c, d, x4, 0xf57c0faf, 7)
        STEP_F(d, a, b, c, x5, 0x4787c62a, 12)
        STEP_F(c, d, a, b, x6, 0xa8304613, 17)
        STEP_F(b, c, d, a, x7, 0xfd469501, 22)
        STEP_F(a, b, c, d, x8, 0x698098d8, 7)
        STEP_F(d, a, b, c, x9, 0x8b44f7af, 12)
        STEP_F(c, d, a, b, x10, 0xffff5bb1, 17)
        STEP_F(b, c, d, a, x11, 0x895cd7be, 22)
        STEP_F(a, b, c, d, x12, 0x6b901122, 7)
        STEP_F(d, a, b, c, x13, 0xfd987193, 12)
        STEP_F(c, d, a, b, x14, 0xa679438e, 17)
        STEP_F(b, c, d, a, x15, 0x49b40821, 22)
        STEP_G(a, b, c, d, x1, 0xf61e2562, 5)
        STEP_G(d, a, b, c, x6, 0xc040b340, 9)
        STEP_G(c, d, a, b, x11, 0x265e5a51, 14)
        STEP_G(b, c, d, a, x0, 0xe9b6c7aa, 20)
        STEP_G(a, b, c, d, x5, 0xd62f105d, 5)
        STEP_G(d, a, b, c, x10, 0x02441453, 9)
        STEP_G(c, d, a, b, x15, 0xd8a1e681, 14)
        STEP_G(b, c, d, a, x4, 0xe7d3fbc8, 20)
        STEP_G(a, b, c, d, x9, 0x21e1cde6, 5)
        STEP_G(d, a, b, c, x14, 0xc33707d6, 9)
        STEP_G(c, d, a, b, x3, 0xf4d50d87, 14)
        STEP_G(b, c, d, a, x8, 0x455a14ed, 20)
        STEP_G(a, b, c, d, x13, 0xa9e3e905, 5)
        STEP_G(d, a, b, c, x2, 0xfcefa3f8, 9)
        STEP_G(c, d, a, b, x7, 0x676f02d9, 14)
        STEP_G(b, c, d, a, x12, 0x8d2a4c8a, 20)
        STEP_H(a, b, c, d, x5, 0xfffa3942, 4)
        STEP_H(d, a, b, c, x8, 0x8771f681, 11)
        STEP_H(c, d, a, b, x11, 0x6d9d6122, 16)
        STEP_H(b, c, d, a, x14, 0xfde5380c, 23)
        STEP_H(a, b, c, d, x1, 0xa4beea44, 4)
        STEP_H(d, a, b, c, x4, 0x4bdecfa9, 11)
        STEP_H(c, d, a, b, x7, 0xf6bb4b60, 16)
        STEP_H(b, c, d, a, x10, 0xbebfbc70, 23)
        STEP_H(a, b, c, d, x13, 0x289b7ec6, 4)
        STEP_H(d, a, b, c, x0, 0xeaa127fa, 11)
        STEP_H(c, d, a, b, x3, 0xd4ef3085, 16)
        STEP_H(b, c, d, a, x6, 0x04881d05, 23)
        STEP_H(a, b, c, d, x9, 0xd9d4d039, 4)
        STEP_H(d, a, b, c, x12, 0xe6db99e5, 11)
        STEP_H(c, d, a, b, x15, 0x1fa27cf8, 16)
        STEP_H(b, c, d, a, x2, 0xc4ac5665, 23)
        STEP_I(a, b, c, d, x0, 0xf4292244, 6)
        STEP_I(d, a, b, c, x7, 0x432aff97, 10)
        STEP_I(c, d, a, b, x14, 0xab9423a7, 15)
        STEP_I(b, c, d, a, x5, 0xfc93a039, 21)
        STEP_I(a, b, c, d, x12, 0x655b59c3, 6)
        STEP_I(d, a, b, c, x3, 0x8f0ccc92, 10)
        STEP_I(c, d, a, b, x10, 0xffeff47d, 15)
        STEP_I(b, c, d, a, x1, 0x85845dd1, 21)
        STEP_I(a, b, c, d, x8, 0x6fa87e4f, 6)
        STEP_I(d, a, b, c, x15, 0xfe2ce6e0, 10)
        STEP_I(c, d, a, b, x6, 0xa3014314, 15)
        STEP_I(b, c, d, a, x13, 0x4e0811a1, 21)
        STEP_I(a, b, c, d, x4, 0xf7537e82, 6)
        STEP_I(d, a, b, c, x11, 0xbd3af235, 10)
        STEP_I(c, d, a, b, x2, 0x2ad7d2bb, 15)
        STEP_I(b, c, d, a, x9, 0xeb86d391, 21)
        a += a0;
        b += b0;
        c += c0;
        d += d0;
    }
    st[0] = a;
    st[1] = b;
    st[2] = c;
    st[3] = d;
}

void init(Context& c) {
    c.state[0] = 0x67452301;
    c.state[1] = 0xefcdab89;
    c.state[2] = 0x98badcfe;
    c.state[3] = 0x10325476;
    c.count = 0;
}

void update(Context& c, const std::uint8_t* data, std::size_t length) {
    // Returning before the memcpy calls lets an empty piece come with null data.
    if (length == 0)
        return;
    // Read before count grows, since it is the fill left by earlier calls.
    std::size_t used = std::size_t(c.count % 64);
    c.count += length;
    if (used > 0) {
        // Example: with 60 bytes waiting and 100 arriving, 4 complete the buffer and are digested,
        // 64 go straight to transform() and 32 are kept.
        const std::size_t take = length < 64 - used ? length : 64 - used;
        std::memcpy(c.buffer + used, data, take);
        used += take;
        data += take;
        length -= take;
        if (used < 64)
            return;
        transform(c.state, c.buffer, 1);
    }
    // Whole blocks straight from the caller's bytes, the rest kept for later.
    transform(c.state, data, length / 64);
    std::memcpy(c.buffer, data + length / 64 * 64, length % 64);
}

Digest finish(Context& c) {
    const std::uint64_t bits = c.count * 8;
    std::size_t used = std::size_t(c.count % 64);
    c.buffer[used++] = 0x80;
    // The final block's last 8 bytes belong to the length. A remainder of 55 bytes becomes 56 with
    // the marker and still fits; 56 becomes 57, so this block is zero-filled and digested, and the
    // length goes into another.
    if (used > 56) {
        std::memset(c.buffer + used, 0, 64 - used);
        transform(c.state, c.buffer, 1);
        used = 0;
    }
    std::memset(c.buffer + used, 0, 56 - used);
    // Low byte first, the same order in which word() reads.
    for (int i = 0; i < 8; ++i)
        c.buffer[56 + i] = std::uint8_t(bits >> (8 * i));
    transform(c.state, c.buffer, 1);
    Digest out{};
    // Low byte first again: byte 5 is bits 8 to 15 of state[1].
    for (int i = 0; i < 16; ++i)
        out[std::size_t(i)] = std::uint8_t(c.state[i / 4] >> (8 * (i % 4)));
    return out;
}

Digest of(const std::uint8_t* data, std::size_t length) {
    Context c;
    init(c);
    update(c, data, length);
    return finish(c);
}

std::string hex(const Digest& digest) {
    static const char digits[] = "0123456789abcdef";
    std::string out(32, '0');
    for (std::size_t i = 0; i < 16; ++i) {
        // High half first: 0x3c becomes 3 and then c.
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 15];
    }
    return out;
}

} // namespace md5
