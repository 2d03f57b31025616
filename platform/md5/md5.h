#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// MD5 of RFC 1321. The programs keep their own named routines over it, each
// deciding which bytes of a text it digests.
namespace md5 {

using Digest = std::array<std::uint8_t, 16>;

// A digest being taken over pieces of a message.
struct Context {
    std::uint32_t state[4];
    std::uint64_t count; // bytes taken so far
    std::uint8_t buffer[64];
};

void init(Context& context);
void update(Context& context, const std::uint8_t* data, std::size_t length);
// Closes the message with its padding and bit length; the context is spent.
Digest finish(Context& context);
// The compression function over blocks consecutive 64-byte blocks.
void transform(std::uint32_t state[4], const std::uint8_t* data, std::size_t blocks);

Digest of(const std::uint8_t* data, std::size_t length);
// The usual written form: 32 lower-case hexadecimal digits.
std::string hex(const Digest& digest);

} // namespace md5
