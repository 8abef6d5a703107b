// URL openers: the shared instance records until the host sets one; the recorder keeps every
// link; the desktop's printer shows links without letting control characters reach a terminal.
#include "engine/platform/url_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/printing_url_opener.h"
#include "engine/platform/recording_url_opener.h"

namespace engine {
namespace {

TEST(UrlOpenerTest, SharedOpenerRecordsUntilTheHostSetsOne) {
  UrlOpener::setShared(nullptr);
  auto* recorder = dynamic_cast<RecordingUrlOpener*>(&UrlOpener::shared());
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(UrlOpener::shared().openUrl("https://example.org/a"));
  EXPECT_TRUE(UrlOpener::shared().openUrl("market://details?id=b"));
  EXPECT_EQ(recorder->urls(),
            (std::vector<std::string>{"https://example.org/a", "market://details?id=b"}));

  auto* printer = new PrintingUrlOpener;
  UrlOpener::setShared(std::unique_ptr<UrlOpener>(printer));
  EXPECT_EQ(&UrlOpener::shared(), printer);
  UrlOpener::setShared(nullptr);
}

TEST(UrlOpenerTest, PrinterShowsTheLinkWithOtherThanPrintableAsciiEscaped) {
  PrintingUrlOpener printer;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(printer.openUrl("https://example.org/x?y=1"));
  EXPECT_TRUE(printer.openUrl("https://evil.example/\x1b]0;title\a\nnext\x9b\\"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "open URL: https://example.org/x?y=1\n"
            "open URL: https://evil.example/\\x1b]0;title\\x07\\x0anext\\x9b\\\\\n");
}

}  // namespace
}  // namespace engine
