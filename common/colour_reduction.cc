#include "common/colour_reduction.h"

#ifndef CORVANTA_IMAGEQUANT_STATIC
#include <dlfcn.h>
#endif
#include <libimagequant.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace corvanta {
namespace {

constexpr std::uint8_t opaque_from = 128;  // alpha of this and more: the pixel shows

// libimagequant's functions, from the library loaded at the first reduction. With
// OpenMP in it, omp_set_num_threads and omp_get_max_threads come along.
struct Imagequant {
    decltype(&liq_attr_create) attr_create = nullptr;
    decltype(&liq_attr_destroy) attr_destroy = nullptr;
    decltype(&liq_set_max_colors) set_max_colors = nullptr;
    decltype(&liq_set_speed) set_speed = nullptr;
    decltype(&liq_set_min_posterization) set_min_posterization = nullptr;
    decltype(&liq_image_create_rgba) image_create_rgba = nullptr;
    decltype(&liq_image_destroy) image_destroy = nullptr;
    decltype(&liq_image_add_fixed_color) image_add_fixed_color = nullptr;
    decltype(&liq_image_quantize) image_quantize = nullptr;
    decltype(&liq_set_dithering_level) set_dithering_level = nullptr;
    decltype(&liq_write_remapped_image) write_remapped_image = nullptr;
    decltype(&liq_get_palette) get_palette = nullptr;
    decltype(&liq_get_remapping_quality) get_remapping_quality = nullptr;
    decltype(&liq_get_quantization_quality) get_quantization_quality = nullptr;
    decltype(&liq_result_destroy) result_destroy = nullptr;
    void (*omp_set_num_threads)(int) = nullptr;
    int (*omp_get_max_threads)() = nullptr;
    std::string problem;  // why it could not be loaded ("" when it was)
};

#ifdef CORVANTA_IMAGEQUANT_STATIC
// Linked into the program (the Windows build, whose library has no OpenMP and
// so costs nothing at start-up): its functions are there already.
Imagequant load_imagequant() {
    Imagequant liq;
    liq.attr_create = liq_attr_create;
    liq.attr_destroy = liq_attr_destroy;
    liq.set_max_colors = liq_set_max_colors;
    liq.set_speed = liq_set_speed;
    liq.set_min_posterization = liq_set_min_posterization;
    liq.image_create_rgba = liq_image_create_rgba;
    liq.image_destroy = liq_image_destroy;
    liq.image_add_fixed_color = liq_image_add_fixed_color;
    liq.image_quantize = liq_image_quantize;
    liq.set_dithering_level = liq_set_dithering_level;
    liq.write_remapped_image = liq_write_remapped_image;
    liq.get_palette = liq_get_palette;
    liq.get_remapping_quality = liq_get_remapping_quality;
    liq.get_quantization_quality = liq_get_quantization_quality;
    liq.result_destroy = liq_result_destroy;
    return liq;
}
#else
template <typename Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

Imagequant load_imagequant() {
    Imagequant liq;
    void* library = ::dlopen(CORVANTA_IMAGEQUANT_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = ::dlerror();
        const std::string text = error ? error : "unknown error";
        // The loader's words when the memory for the library cannot be had.
        if (text.find("memory") != std::string::npos) throw std::bad_alloc();
        liq.problem = "cannot load libimagequant (" + text + ")";
        return liq;
    }
    // Kept loaded for the rest of the run.
    const bool all = find(library, "liq_attr_create", liq.attr_create) &&
                     find(library, "liq_attr_destroy", liq.attr_destroy) &&
                     find(library, "liq_set_max_colors", liq.set_max_colors) &&
                     find(library, "liq_set_speed", liq.set_speed) &&
                     find(library, "liq_set_min_posterization", liq.set_min_posterization) &&
                     find(library, "liq_image_create_rgba", liq.image_create_rgba) &&
                     find(library, "liq_image_destroy", liq.image_destroy) &&
                     find(library, "liq_image_add_fixed_color", liq.image_add_fixed_color) &&
                     find(library, "liq_image_quantize", liq.image_quantize) &&
                     find(library, "liq_set_dithering_level", liq.set_dithering_level) &&
                     find(library, "liq_write_remapped_image", liq.write_remapped_image) &&
                     find(library, "liq_get_palette", liq.get_palette) &&
                     find(library, "liq_get_remapping_quality", liq.get_remapping_quality) &&
                     find(library, "liq_get_quantization_quality", liq.get_quantization_quality) &&
                     find(library, "liq_result_destroy", liq.result_destroy);
    if (!all) liq.problem = "libimagequant " CORVANTA_IMAGEQUANT_SONAME " lacks functions it should have";
    if (!find(library, "omp_set_num_threads", liq.omp_set_num_threads) ||
        !find(library, "omp_get_max_threads", liq.omp_get_max_threads)) {
        liq.omp_set_num_threads = nullptr;
        liq.omp_get_max_threads = nullptr;
    }
    return liq;
}
#endif

const Imagequant& imagequant() {
    // Loaded once; a failure for want of memory (bad_alloc) is tried again next time.
    static std::mutex mutex;
    static std::unique_ptr<Imagequant> loaded;
    const std::lock_guard lock(mutex);
    if (!loaded) loaded = std::make_unique<Imagequant>(load_imagequant());
    return *loaded;
}

// Destroys a libimagequant object with the library's own function.
template <typename Object>
struct Owned {
    Owned(Object* owned, void (*destroyer)(Object*)) : object(owned), destroy(destroyer) {}
    Object* object;
    void (*destroy)(Object*);
    ~Owned() {
        if (object) destroy(object);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Object* get() const { return object; }
};

// Runs libimagequant on one thread while it lives (its parallel loops add in an
// order that depends on the number of threads).
class OneThread {
public:
    explicit OneThread(const Imagequant& liq) : liq_(liq) {
        if (liq_.omp_set_num_threads) {
            before_ = liq_.omp_get_max_threads();
            liq_.omp_set_num_threads(1);
        }
    }
    ~OneThread() {
        if (before_ > 0) liq_.omp_set_num_threads(before_);
    }
    OneThread(const OneThread&) = delete;
    OneThread& operator=(const OneThread&) = delete;

private:
    const Imagequant& liq_;
    int before_ = 0;
};

// The part of a picture that lands in the area: columns left .. right - 1 and
// rows top .. bottom - 1 of the picture (and of the canvas).
struct Region {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return std::max(right - left, 0); }
    int height() const { return std::max(bottom - top, 0); }
};

Region region_of(const TrueColourPicture& picture, const CanvasArea& area) {
    Region region;
    region.left = std::clamp(area.left, 0, canvas_width);
    region.top = std::clamp(area.top, 0, canvas_height);
    region.right = std::clamp(std::min(picture.width, area.left + area.width), region.left, canvas_width);
    region.bottom = std::clamp(std::min(picture.height, area.top + area.height), region.top, canvas_height);
    return region;
}

}  // namespace

ReductionResult reduce_colours(std::span<const TrueColourPicture* const> pictures, std::span<Canvas* const> canvases,
                               const CanvasArea& area, const ReductionSettings& settings, Palette& palette) {
    ReductionResult outcome;
    const int first = std::clamp(settings.first_colour, 1, 255);
    const int colours = std::clamp(settings.colours, 1, 256 - first);

    // The pictures' regions one below the other in one image: one quantization
    // and one remapping give one palette for all of them (libimagequant refines
    // its palette while it remaps, so separate remappings could each end with
    // colours of their own). Pixels that are not shown are fully transparent.
    std::vector<Region> regions;
    int stack_width = 0;
    int stack_height = 0;
    for (const TrueColourPicture* picture : pictures) {
        regions.push_back(region_of(*picture, area));
        stack_width = std::max(stack_width, regions.back().width());
        stack_height += regions.back().height();
    }
    const std::size_t stack_pixels = static_cast<std::size_t>(stack_width) * static_cast<std::size_t>(stack_height);
    std::vector<std::uint8_t> stack(stack_pixels * 4, 0);
    std::vector<bool> shown(stack_pixels, false);
    bool any_shown = false;
    bool any_transparent = false;
    std::size_t row = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const TrueColourPicture& picture = *pictures[i];
        const Region& region = regions[i];
        for (int y = region.top; y < region.bottom; ++y, ++row) {
            for (int x = 0; x < stack_width; ++x) {
                const std::size_t at = row * static_cast<std::size_t>(stack_width) + static_cast<std::size_t>(x);
                const int source_x = region.left + x;
                if (source_x >= region.right) {
                    any_transparent = true;
                    continue;
                }
                const std::uint8_t* pixel =
                    &picture.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                   static_cast<std::size_t>(source_x)) *
                                  4];
                if (pixel[3] < opaque_from) {
                    any_transparent = true;
                    continue;
                }
                std::copy_n(pixel, 3, &stack[at * 4]);
                stack[at * 4 + 3] = 255;
                shown[at] = true;
                any_shown = true;
            }
        }
    }

    std::vector<std::uint8_t> indices(stack_pixels, 0);
    std::vector<std::uint8_t> chosen;  // 8-bit red, green, blue of the colours used
    if (any_shown) {
        const Imagequant& liq = imagequant();
        if (!liq.problem.empty()) {
            outcome.problem = liq.problem;
            return outcome;
        }
        const OneThread one_thread(liq);
        // libimagequant fails only for want of memory here.
        auto check = [](bool fine) {
            if (!fine) throw std::bad_alloc();
        };
        const Owned<liq_attr> attr{liq.attr_create(), liq.attr_destroy};
        check(attr.get() != nullptr);
        // One colour more for the transparent pixels, which keep a fixed colour of
        // their own.
        liq.set_max_colors(attr.get(), colours + (any_transparent ? 1 : 0));
        liq.set_speed(attr.get(), 4);
        // The palette keeps 6 bits of each component.
        liq.set_min_posterization(attr.get(), 2);
        const Owned<liq_image> image{liq.image_create_rgba(attr.get(), stack.data(), stack_width, stack_height, 0),
                                     liq.image_destroy};
        check(image.get() != nullptr);
        const liq_color transparent{0, 0, 0, 0};
        if (any_transparent) check(liq.image_add_fixed_color(image.get(), transparent) == LIQ_OK);
        liq_result* raw_result = nullptr;
        check(liq.image_quantize(image.get(), attr.get(), &raw_result) == LIQ_OK);
        const Owned<liq_result> result{raw_result, liq.result_destroy};
        liq.set_dithering_level(result.get(), settings.dither ? 1.0f : 0.0f);
        check(liq.write_remapped_image(result.get(), image.get(), indices.data(), indices.size()) == LIQ_OK);
        const liq_palette* found = liq.get_palette(result.get());
        outcome.quality = liq.get_remapping_quality(result.get());
        if (outcome.quality < 0) outcome.quality = liq.get_quantization_quality(result.get());

        // libimagequant's entries in its order: the transparent one becomes 0, the
        // others first, first + 1, ...
        std::vector<std::uint8_t> number(found->count, 0);
        int transparent_entry = -1;
        for (unsigned i = 0; i < found->count; ++i) {
            const liq_color& c = found->entries[i];
            if (any_transparent && transparent_entry < 0 && c.a == 0) {
                transparent_entry = static_cast<int>(i);
                continue;
            }
            if (static_cast<int>(chosen.size() / 3) == colours) continue;  // cannot happen: max_colors holds it
            number[i] = static_cast<std::uint8_t>(first + static_cast<int>(chosen.size() / 3));
            chosen.insert(chosen.end(), {c.r, c.g, c.b});
        }
        for (std::size_t at = 0; at < stack_pixels; ++at) {
            if (!shown[at]) {
                indices[at] = 0;
                continue;
            }
            std::uint8_t value = number[indices[at]];
            if (value == 0 && !chosen.empty()) {
                // A shown pixel that went to the transparent colour (or past the
                // colours kept) takes the nearest colour that shows.
                int best = std::numeric_limits<int>::max();
                for (std::size_t k = 0; k < chosen.size() / 3; ++k) {
                    int distance = 0;
                    for (int c = 0; c < 3; ++c) {
                        const int d = int{stack[at * 4 + static_cast<std::size_t>(c)]} - chosen[k * 3 + static_cast<std::size_t>(c)];
                        distance += d * d;
                    }
                    if (distance < best) {
                        best = distance;
                        value = static_cast<std::uint8_t>(first + static_cast<int>(k));
                    }
                }
            }
            indices[at] = value;
        }
    }

    for (int k = 0; k < colours; ++k) {
        for (int c = 0; c < 3; ++c) {
            const std::size_t slot = static_cast<std::size_t>(first + k) * 3 + static_cast<std::size_t>(c);
            const std::size_t from = static_cast<std::size_t>(k) * 3 + static_cast<std::size_t>(c);
            palette[slot] = from < chosen.size() ? static_cast<std::uint8_t>(chosen[from] >> 2) : 0;
        }
    }
    row = 0;
    for (std::size_t i = 0; i < pictures.size() && i < canvases.size(); ++i) {
        const Region& region = regions[i];
        for (int y = region.top; y < region.bottom; ++y, ++row) {
            for (int x = region.left; x < region.right; ++x) {
                (*canvases[i])[static_cast<std::size_t>(y) * canvas_width + static_cast<std::size_t>(x)] =
                    indices[row * static_cast<std::size_t>(stack_width) + static_cast<std::size_t>(x - region.left)];
            }
        }
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace corvanta
