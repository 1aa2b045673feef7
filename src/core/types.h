// Short names for the atomic field types of the station state.
#pragma once
#include <atomic>
#include <cstdint>

using AInt = std::atomic<int32_t>;
using AU8 = std::atomic<uint8_t>;
using AI16 = std::atomic<int16_t>;
using AU32 = std::atomic<uint32_t>;
using ALong = std::atomic<long>;
using AFloat = std::atomic<float>;
using ADouble = std::atomic<double>;
using AChar = std::atomic<char>;
