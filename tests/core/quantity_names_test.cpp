#include "wavefile/quantity_names.h"

#include <gtest/gtest.h>

#include "common/encoding.h"
#include "common/text_table.h"

namespace vx {
namespace {

// The window's texts for the six quantities keep their own strings (the text
// table lies below the wave-file layer); they must name what files hold.
TEST(QuantityNames, TextTableShowsTheNamesFilesHold) {
    const TextId ids[kQuantityCount] = {kTextCurrentSet,    kTextCurrentActual, kTextVoltageSet,
                                        kTextVoltageActual, kTextFeedingSet,    kTextFeedingActual};
    for (int q = 0; q < kQuantityCount; ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(LoadStrUtf8(ids[q]), kQuantityNames[q].japanese);
        EXPECT_EQ(LoadStrUtf8(ids[q] + kEnglish), kQuantityNames[q].english);
        EXPECT_EQ(JapaneseName(static_cast<Quantity>(q)), Utf8ToCp932(kQuantityNames[q].japanese));
        EXPECT_EQ(JapaneseName(static_cast<Quantity>(q)), LoadStr(ids[q]));
        EXPECT_EQ(EnglishName(static_cast<Quantity>(q)), kQuantityNames[q].english);
    }
}

}  // namespace
}  // namespace vx
