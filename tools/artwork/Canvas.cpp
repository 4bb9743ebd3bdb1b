/*
 * Renders vector drawing at a multiple of its final size and averages it down, and supplies the
 * shadows, grain, text outlines and PNG output that go with it. Drawing passes through the context
 * into the large image, and a new small picture is made from that on request. Shadows take a
 * separate route: a shape is filled at double size, blurred in place, and halved again when it is
 * drawn. The pixel loops work directly on four-byte premultiplied pixels, so they depend on ARGB
 * images.
 */
#include "Canvas.h"

#include <map>
#include <vector>

namespace artwork
{

Canvas::Canvas(int w, int h, int oversampling)
    : width(w), height(h), factor(oversampling),
      large(juce::Image::ARGB, w * oversampling, h * oversampling, true, juce::SoftwareImageType())
{
    context = std::make_unique<juce::Graphics>(large);
    context->addTransform(juce::AffineTransform::scale(static_cast<float>(factor)));
    context->setImageResamplingQuality(juce::Graphics::highResamplingQuality);
}

juce::Image Canvas::finish() const
{
    juce::Image small(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    const juce::Image::BitmapData src(large, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst(small, juce::Image::BitmapData::writeOnly);
    const int count = factor * factor;

    // Averaging premultiplied channels is the correct box filter for coverage and colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < factor; ++j)
            {
                const juce::uint8* row = src.getPixelPointer(x * factor, y * factor + j);
                for (int i = 0; i < factor; ++i)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += row[i * src.pixelStride + c];
            }
            juce::uint8* out = dst.getPixelPointer(x, y);
            // Adding half the count rounds to nearest: with 16 samples, a sum of 40 gives 48 / 16
            // = 3, where plain division would give 2.
            for (int c = 0; c < 4; ++c)
                out[c] = static_cast<juce::uint8>((sum[c] + count / 2) / count);
        }
    return small;
}

namespace
{
// One horizontal box pass over `n` pixels spaced `stride` bytes apart.
void boxLine(juce::uint8* line, int n, int stride, int radius, std::vector<int>& scratch)
{
    // The sums are kept apart until the end, because the window still has to subtract original
    // values that lie behind the current pixel.
    scratch.assign(static_cast<size_t>(n) * 4, 0);
    for (int c = 0; c < 4; ++c)
    {
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < n)
                sum += line[i * stride + c];
        for (int i = 0; i < n; ++i)
        {
            scratch[static_cast<size_t>(i) * 4 + static_cast<size_t>(c)] = sum;
            // Moving the window one pixel costs one addition and one subtraction, whatever the
            // radius. With radius 1 and values 10, 20, 30 the sums are 30, 60, 50, which become
            // 10, 20, 17.
            const int enter = i + radius + 1;
            const int leave = i - radius;
            if (enter < n)
                sum += line[enter * stride + c];
            if (leave >= 0)
                sum -= line[leave * stride + c];
        }
    }
    // The full span divides even at the borders, where part of the window is empty, so the image
    // fades out there instead of repeating its edge.
    const int span = 2 * radius + 1;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c)
            line[i * stride + c] = static_cast<juce::uint8>(
                (scratch[static_cast<size_t>(i) * 4 + static_cast<size_t>(c)] + span / 2) / span);
}
} // namespace

void blur(juce::Image& image, int radius)
{
    if (radius <= 0)
        return;
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    std::vector<int> scratch;
    // Each column is copied into a contiguous buffer, blurred by the same routine with a stride of
    // 4, and copied back.
    std::vector<juce::uint8> column(static_cast<size_t>(data.height) * 4);

    for (int pass = 0; pass < 3; ++pass)
    {
        for (int y = 0; y < data.height; ++y)
            boxLine(data.getLinePointer(y), data.width, data.pixelStride, radius, scratch);

        for (int x = 0; x < data.width; ++x)
        {
            for (int y = 0; y < data.height; ++y)
                std::memcpy(&column[static_cast<size_t>(y) * 4], data.getPixelPointer(x, y), 4);
            boxLine(column.data(), data.height, 4, radius, scratch);
            for (int y = 0; y < data.height; ++y)
                std::memcpy(data.getPixelPointer(x, y), &column[static_cast<size_t>(y) * 4], 4);
        }
    }
}

// The returned image is twice the requested width and height, so it has to be drawn at half scale.
// A radius of 3 gives a box radius of 4 (3.6 rounded); below about 0.4 it rounds to 0 and the edge
// stays unblurred.
juce::Image softShadow(const juce::Path& shape, int width, int height, float radius)
{
    // Drawn at twice the resolution so that thin shadows stay smooth when scaled up again.
    constexpr int scale = 2;
    juce::Image image(juce::Image::ARGB, width * scale, height * scale, true, juce::SoftwareImageType());
    {
        // The inner block ends the context before the blur opens the pixels.
        juce::Graphics g(image);
        g.setColour(juce::Colours::black);
        g.fillPath(shape, juce::AffineTransform::scale(static_cast<float>(scale)));
    }
    // Three box passes of radius r give a Gaussian of sigma ~ r; 0.6 r makes `radius` the
    // distance over which the edge fades out.
    blur(image, juce::roundToInt(radius * static_cast<float>(scale) * 0.6f));
    return image;
}

void drawShadow(juce::Graphics& g, const juce::Image& shadow, float dx, float dy, float strength)
{
    g.saveState();
    g.setOpacity(strength);
    // The 0.5 must match the scale in softShadow. The offset is applied after it and is therefore
    // in final pixels.
    g.drawImageTransformed(shadow, juce::AffineTransform::scale(0.5f).translated(dx, dy));
    g.restoreState();
}

void addGrain(juce::Image& image, const juce::Path& region, float amount, int seed)
{
    juce::Random random(seed);
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            // A value is drawn even for pixels that are then skipped, so the grain at a position
            // depends on the seed and image size, not on the region.
            const float delta = (random.nextFloat() * 2.0f - 1.0f) * amount;
            if (!region.contains(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f))
                continue;
            auto pixel = data.getPixelColour(x, y);
            if (pixel.getAlpha() != 255)
                continue;
            data.setPixelColour(x, y, delta > 0 ? pixel.brighter(delta) : pixel.darker(-delta));
        }
}

juce::Font dejavu(const char* file, float height, float extraKerning)
{
    // The face data must outlive every typeface made from it.
    static std::map<juce::String, std::pair<juce::MemoryBlock, juce::Typeface::Ptr>> faces;
    auto& entry = faces[file];
    // A face is read on first use and then reused. After a failed read the typeface stays null, so
    // the next call tries the file again.
    if (entry.second == nullptr)
    {
        juce::File("/usr/share/fonts/truetype/dejavu").getChildFile(file).loadFileAsData(entry.first);
        if (entry.first.getSize() > 0)
            entry.second =
                juce::Typeface::createSystemTypefaceFor(entry.first.getData(), entry.first.getSize());
    }
    juce::Font font = entry.second != nullptr ? juce::Font(entry.second) : juce::Font();
    return font.withHeight(height).withExtraKerningFactor(extraKerning);
}

juce::Path textPath(const juce::String& text, const juce::Font& font, float centreX, float baseline)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, baseline);
    juce::Path path;
    glyphs.createPath(path);
    // Centring uses the bounds of the outline, not the advance width, so the extra kerning after
    // the last letter does not push the text to the left.
    const auto ink = path.getBounds();
    path.applyTransform(juce::AffineTransform::translation(centreX - ink.getCentreX(), 0.0f));
    return path;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream continues at the end of an existing file, so the old one is removed
    // first; otherwise the new picture would follow the old bytes.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (!stream.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream(image, stream);
}

} // namespace artwork
