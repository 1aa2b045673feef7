#include "amp/linear.h"

// Dallas/Maxim 1-Wire CRC-8 (reflected polynomial 0x8C, no final XOR).
uint8_t Sys_Crc8Calculation(const void* data, size_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint8_t crc = 0;
    for (size_t i = 0; i < length; i++) {
        uint8_t byte = p[i];
        for (int b = 0; b < 8; b++) {
            uint8_t mix = (crc ^ byte) & 1;
            crc >>= 1;
            if (mix) crc ^= 0x8C;
            byte >>= 1;
        }
    }
    return crc;
}
