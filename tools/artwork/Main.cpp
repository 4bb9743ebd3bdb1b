// Draws the editor's ten pictures as 8-bit RGBA PNGs.
//
//   vek_artwork <folder> [--preview <file.png>]
//
// <folder> is normally the repository's resources/; the file names and their order are the
// numbering that resources/CMakeLists.txt embeds. --preview also writes the window composed
// as the editor shows it, all switches off on the left and all on at the right.

#include "Artwork.h"
#include "Canvas.h"
#include "Layout.h"

#include <iostream>

namespace
{
// Width and height are those of the finished strip, not of one frame: a knob's 65 frames of 65 x
// 65, stacked downward, make 65 x 4225.
struct Picture
{
    const char* file;
    int width;
    int height;
};

// Index = picture number in the editor.
const Picture pictures[] = {
    {"mod_reflection.png", 59, 52}, {"model_switch.png", 59, 80},   {"footswitch.png", 105, 160},
    {"stereo_switch.png", 30, 42},  {"quality_switch.png", 48, 34}, {"led.png", 65, 130},
    {"knob_drive.png", 65, 4225},   {"knob_level.png", 65, 4225},   {"knob_tone.png", 65, 4225},
    {"background.png", 370, 476},
};

// The list has to keep the order of `pictures`, since `main` pairs the two by index and `preview`
// picks by the same numbers: 6 is drive, 7 level, 8 tone, 9 the background. The size check can't
// tell one knob from another.
juce::Array<juce::Image> drawAll()
{
    using namespace artwork;
    const juce::Colour pointer{0xfff4efe2};
    return {
        reflectionStrip(),
        modelSwitchStrip(),
        footswitchStrip(),
        stereoStrip(),
        qualityStrip(),
        ledStrip(),
        knobStrip(layout::bigKnobRadius, pointer, 11),
        knobStrip(layout::bigKnobRadius, pointer, 23),
        knobStrip(layout::toneKnobRadius, pointer, 37),
        background(),
    };
}

// Each image gets a slot as wide as the window, so two make a 740 x 476 sheet with the second
// starting at x = 370.
juce::Image sideBySide(const juce::Array<juce::Image>& images)
{
    const int w = artwork::layout::window.w;
    juce::Image sheet(juce::Image::ARGB, w * images.size(), artwork::layout::window.h, true,
                      juce::SoftwareImageType());
    juce::Graphics g(sheet);
    for (int i = 0; i < images.size(); ++i)
        g.drawImageAt(images[i], i * w, 0);
    return sheet;
}
} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(argv[i]);

    // `indexOf` gives -1 when the option is absent. For `out --preview` it gives 1, and 1 + 1 >= 2
    // arguments leads to the usage text, so the later read of `args[previewAt + 1]` stays in
    // range.
    const int previewAt = args.indexOf("--preview");
    if (args.isEmpty() || args[0].startsWith("-") || (previewAt >= 0 && previewAt + 1 >= args.size()))
    {
        std::cerr << "usage: vek_artwork <folder> [--preview <file.png>]\n";
        return 2;
    }

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(args[0]);
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const auto images = drawAll();
    for (int i = 0; i < images.size(); ++i)
    {
        const auto& picture = pictures[i];
        jassert(images[i].getWidth() == picture.width && images[i].getHeight() == picture.height);
        // `jassert` acts only in debug builds, so the test is repeated to stop a wrong size in
        // release builds too. It runs before `writePng`, but pictures earlier in the list are
        // already on disk by then.
        if (images[i].getWidth() != picture.width || images[i].getHeight() != picture.height ||
            !artwork::writePng(images[i], folder.getChildFile(picture.file)))
        {
            std::cerr << "cannot write " << picture.file << "\n";
            return 1;
        }
        std::cout << i << "  " << picture.file << "  " << picture.width << " x " << picture.height << "\n";
    }

    if (previewAt >= 0)
    {
        // Frames for drive, tone and level, in that order, each from 0 to 64. Frame 32 is half the
        // travel, with the pointer at twelve o'clock.
        const int released[3] = {0, 32, 64};
        const int turned[3] = {44, 20, 52};
        const auto sheet = sideBySide(
            {artwork::preview(images, false, released, 5.0f), artwork::preview(images, true, turned, 7.5f)});
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(args[previewAt + 1]);
        if (!artwork::writePng(sheet, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
