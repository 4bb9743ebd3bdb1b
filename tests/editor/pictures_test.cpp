// The embedded pictures, read straight from the compiled-in bytes: each must be an 8-bit RGBA
// PNG whose size is the control's frame size times its frame count, in the editor's numbering.

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
struct Expected
{
    const char* data;
    int size;
    const char* shows;
    int width;
    int height;
};

const Expected pictures[] = {
    {BinaryData::temp_binary_data_0, BinaryData::temp_binary_data_0Size, "model switch reflection", 59,
     2 * 26},
    {BinaryData::temp_binary_data_1, BinaryData::temp_binary_data_1Size, "model switch", 59, 2 * 40},
    {BinaryData::temp_binary_data_2, BinaryData::temp_binary_data_2Size, "footswitch", 105, 2 * 80},
    {BinaryData::temp_binary_data_3, BinaryData::temp_binary_data_3Size, "stereo switch", 30, 2 * 21},
    {BinaryData::temp_binary_data_4, BinaryData::temp_binary_data_4Size, "quality switch", 48, 2 * 17},
    {BinaryData::temp_binary_data_5, BinaryData::temp_binary_data_5Size, "LED", 65, 2 * 65},
    {BinaryData::temp_binary_data_6, BinaryData::temp_binary_data_6Size, "drive knob", 65, 65 * 65},
    {BinaryData::temp_binary_data_7, BinaryData::temp_binary_data_7Size, "level knob", 65, 65 * 65},
    {BinaryData::temp_binary_data_8, BinaryData::temp_binary_data_8Size, "tone knob", 65, 65 * 65},
    {BinaryData::temp_binary_data_9, BinaryData::temp_binary_data_9Size, "background", 370, 476},
};

std::uint32_t bigEndian(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}
} // namespace

TEST(Pictures, EachIsAnRgbaPngOfItsControlsStripSize)
{
    // PNG signature, then the IHDR chunk: length, "IHDR", width, height, depth, colour type.
    const char signature[] = "\x89PNG\r\n\x1a\n";
    for (size_t i = 0; i < std::size(pictures); ++i)
    {
        const auto& p = pictures[i];
        SCOPED_TRACE("picture " + std::to_string(i) + ", the " + p.shows);
        ASSERT_GE(p.size, 29);
        ASSERT_EQ(std::memcmp(p.data, signature, 8), 0);
        ASSERT_EQ(std::memcmp(p.data + 12, "IHDR", 4), 0);
        EXPECT_EQ(bigEndian(p.data + 16), static_cast<std::uint32_t>(p.width));
        EXPECT_EQ(bigEndian(p.data + 20), static_cast<std::uint32_t>(p.height));
        EXPECT_EQ(static_cast<unsigned char>(p.data[24]), 8) << "bit depth";
        EXPECT_EQ(static_cast<unsigned char>(p.data[25]), 6) << "colour type: RGB with alpha";
    }
}
