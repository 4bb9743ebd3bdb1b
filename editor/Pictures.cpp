/*
 * Turns a picture number into an image by looking up its embedded bytes in a table and handing
 * them to the image cache.
 */
#include "editor/Pictures.h"

#include "BinaryData.h"

juce::Image loadPicture(int number)
{
    // A picture's number is its position in the table below, so inserting or reordering rows
    // changes what every caller gets.
    struct Embedded
    {
        const char* data;
        int size;
    };

    // The pictures are numbered as the resources folder embeds them.
    static const Embedded pictures[] = {
        {BinaryData::temp_binary_data_0, BinaryData::temp_binary_data_0Size},
        {BinaryData::temp_binary_data_1, BinaryData::temp_binary_data_1Size},
        {BinaryData::temp_binary_data_2, BinaryData::temp_binary_data_2Size},
        {BinaryData::temp_binary_data_3, BinaryData::temp_binary_data_3Size},
        {BinaryData::temp_binary_data_4, BinaryData::temp_binary_data_4Size},
        {BinaryData::temp_binary_data_5, BinaryData::temp_binary_data_5Size},
        {BinaryData::temp_binary_data_6, BinaryData::temp_binary_data_6Size},
        {BinaryData::temp_binary_data_7, BinaryData::temp_binary_data_7Size},
        {BinaryData::temp_binary_data_8, BinaryData::temp_binary_data_8Size},
        {BinaryData::temp_binary_data_9, BinaryData::temp_binary_data_9Size},
    };

    // The bound comes from the table itself and follows it when rows are added; a number outside
    // it gives a null image instead of a read past the end.
    if (number < 0 || number >= static_cast<int>(std::size(pictures)))
        return {};

    return juce::ImageCache::getFromMemory(pictures[number].data, pictures[number].size);
}
