// A running hash (64-bit FNV-1a) over the game's state, fed value by value
// so that the padding between a record's fields never enters it. The
// headless runner uses it to show that one seed and one input give one game;
// screens whose small state is their own feed it through a function of theirs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct StateHash {
    uint64_t value = 14695981039346656037ull;

    void Bytes(const void* data, size_t size);
    void Int(int64_t v);
    void Float(float v);  // by its bit pattern
    void Ints(std::initializer_list<int64_t> values);
    void Floats(std::initializer_list<float> values);
};
