// docs/pictures/*.png are the pictures docs/picture_docs.cc draws: the files
// hold exactly its pixels (compared decoded, so that another zlib's compression
// does not matter), and the folder holds no picture it does not draw.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "docs/picture_docs.h"
#include "tests/support/png_reader.h"
#include "tests/support/test_support.h"

namespace corvanta::testing {
namespace {

TEST(PictureDocs, FilesHoldThePicturesTheGeneratorDraws) {
    const std::string redraw = "docs/pictures is out of date: cmake --build build/default --target picture_docs";
    const std::filesystem::path folder = test_data("../../docs/pictures");
    std::set<std::string> drawn;
    for (const docs::DocPicture& picture : docs::picture_docs()) {
        SCOPED_TRACE(picture.name);
        drawn.insert(picture.name);
        const DecodedPng file = decode_png(read_file(folder / picture.name));
        ASSERT_TRUE(file.ok) << redraw;
        EXPECT_EQ(file.width, static_cast<std::uint32_t>(picture.width)) << redraw;
        EXPECT_EQ(file.height, static_cast<std::uint32_t>(picture.height)) << redraw;
        EXPECT_TRUE(file.pixels == picture.rgb) << redraw;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_TRUE(drawn.contains(entry.path().filename().string())) << entry.path() << ": " << redraw;
    }
}

}  // namespace
}  // namespace corvanta::testing
