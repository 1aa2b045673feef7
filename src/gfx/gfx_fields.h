// Station-state fields of the display: the spectrum level line that the plot draws.
#pragma once

constexpr int kSpectrumLevels = 854;

struct GfxFields {
    // Levels in dBm across the band, written by the transceiver links and read by the plot, both
    // under *serMut.
    float spectrumLevel[kSpectrumLevels] = {};
};
