#pragma once

namespace vek
{

/** The block routines a holder can run: channel routing by oversampling factor. */
enum class BlockRoutine : unsigned char
{
    X0, // the block passes unchanged
    X2_MM,
    X4_MM,
    X8_MM,
    X16_MM,
    X2_MS,
    X4_MS,
    X8_MS,
    X16_MS,
    X2_SS,
    X4_SS,
    X8_SS,
    X16_SS,
};

/** MM: channel 0 in and out. MS: channel 0 in, both out. SS: each channel through its own solver. */
enum class Routing : unsigned char
{
    None,
    MM,
    MS,
    SS,
};

/** The routine for a routing and an oversampling setting (1..4 = x2..x16); X0 for anything else. */
constexpr BlockRoutine SelectRoutine(Routing routing, unsigned int setting) noexcept
{
    if (routing == Routing::None || setting < 1 || setting > 4)
        return BlockRoutine::X0;
    const unsigned base = routing == Routing::MM ? 1u : routing == Routing::MS ? 5u : 9u;
    return static_cast<BlockRoutine>(base + setting - 1);
}

} // namespace vek
