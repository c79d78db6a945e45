/*
 * Folds values into one running 64-bit hash; every feeder ends in Bytes, so the order of calls
 * changes the result.
 */
#include "platform/state_hash.h"

#include <cstring>

void StateHash::Bytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        value ^= bytes[i];
        value *= 1099511628211ull;
    }
}

void StateHash::Int(int64_t v) {
    unsigned char bytes[8];
    // Low byte first by shifting, so the machine's own byte order doesn't matter.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(static_cast<uint64_t>(v) >> (8 * i));
    Bytes(bytes, sizeof bytes);
}

void StateHash::Float(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    // Widened to eight bytes, the upper four zero; 0.0f and -0.0f hash differently.
    Int(bits);
}

void StateHash::Ints(std::initializer_list<int64_t> values) {
    for (int64_t v : values) Int(v);
}

void StateHash::Floats(std::initializer_list<float> values) {
    for (float v : values) Float(v);
}
