/*
 * Turns the host's sample rate and feature list into the settings an instance is built with. The
 * rate is checked first, and a refusal there is the only empty result; after that, missing
 * features just leave defaults in place. The URID map has to be found before the options are read,
 * since option keys and types are compared as the numbers that map gives.
 */
#include "plugin/lv2/Lv2Features.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vek::lv2
{
namespace
{

const void* findFeature(const LV2_Feature* const* features, const char* uri) noexcept
{
    if (features == nullptr)
        return nullptr;
    for (auto* const* f = features; *f != nullptr; ++f)
        if ((*f)->URI != nullptr && std::strcmp((*f)->URI, uri) == 0)
            return (*f)->data;
    return nullptr;
}

/** An int option's value, or 0 when it is missing or not an int. */
int32_t intOption(const LV2_Options_Option* options, LV2_URID key, LV2_URID intType) noexcept
{
    if (options == nullptr)
        return 0;
    // Key 0 ends the array, so a URI the host mapped to 0 matches no option.
    for (const auto* o = options; o->key != 0; ++o)
        if (o->key == key && o->type == intType && o->size == sizeof(int32_t) && o->value != nullptr)
            return *static_cast<const int32_t*>(o->value);
    return 0;
}

} // namespace

std::optional<HostSettings> readHostSettings(double sampleRate, const LV2_Feature* const* features) noexcept
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(sampleRate >= lowestRate && sampleRate <= highestRate))
        return std::nullopt;
    HostSettings settings;
    settings.sampleRate = sampleRate;
    settings.maxBlock = defaultBlock;

    // Without a map there is no state and no option to read; the plug-in still plays.
    const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
    if (map == nullptr || map->map == nullptr)
        return settings;
    const auto mapped = [map](const char* uri) { return map->map(map->handle, uri); };

    settings.stateKey = mapped(stateChunkUri);
    settings.chunkType = mapped(LV2_ATOM__Chunk);

    const auto* options = static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options));
    const LV2_URID intType = mapped(LV2_ATOM__Int);
    int32_t block = intOption(options, mapped(LV2_BUF_SIZE__maxBlockLength), intType);
    // With no maximum and a nominal 512 the block is 512; a maximum of 100000 becomes 65536; with
    // neither above 0 the default 1024 stays.
    if (block <= 0)
        block = intOption(options, mapped(LV2_BUF_SIZE__nominalBlockLength), intType);
    if (block > 0)
        settings.maxBlock = std::min<int32_t>(block, largestBlock);
    return settings;
}

} // namespace vek::lv2
