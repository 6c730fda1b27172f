// Replays the kept fuzz inputs of the XML engine and the legacy session reader: each must read
// without fault, and the session it gives must survive being written and read again.
#include "session/Session.h"
#include "session/SessionFile.h"
#include "session/XmlDocument.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The corpus root is CORVANE_SOURCE_DIR when set, else two folders above this source file's
// compile-time path. directory_iterator gives no fixed order and throws if the folder is missing.
std::vector<fs::path> CorpusFiles(const std::string& name) {
    const char* source = std::getenv("CORVANE_SOURCE_DIR");
    const fs::path root = source ? fs::path(source) : fs::path(__FILE__).parent_path() / "../..";
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(root / "fuzz/corpus" / name))
        files.push_back(item.path());
    return files;
}

// The session is written with BuildSessionDocument and read back, and must equal the first
// reading. ActiveSet is compared on its own as well.
void ExpectRoundTrip(const CSession& read, const std::string& what) {
    CSession again;
    ReadXmlSession(BuildSessionDocument(read), again);
    EXPECT_TRUE(again.Equals(read)) << what;
    EXPECT_EQ(again.ActiveSet, read.ActiveSet) << what;
}

TEST(FuzzCorpusTest, XmlInputs) {
    const auto files = CorpusFiles("xml");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::string text = test::ReadFile(file);
        CXmlDocument doc(text);
        // Every stored element must end within the text, and GetData is run on each one. Its
        // result is not checked, only that it completes.
        for (std::int32_t i = 0; i < doc.NextFree(); ++i) {
            const auto& e = doc.Position(i);
            EXPECT_LE(e.EndRight, static_cast<std::int32_t>(text.size())) << file;
            doc.GetData(i);
        }
        CSession read;
        // Only readings whose version is not above SessionVersion are round-tripped. A newer
        // version reads no sets.
        if (ReadXmlSession(text, read) <= SessionVersion)
            ExpectRoundTrip(read, file.string());
    }
}

TEST(FuzzCorpusTest, LegacyInputs) {
    const auto files = CorpusFiles("legacy_session");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        std::istringstream in(test::ReadFile(file));
        std::string first;
        ReadBufferedLine(in, 1024, first);
        CSession read;
        // When the first line is not a recognised version line, LegacyVersion gives 0. The reader
        // is then run as version 2, so every corpus file reaches it.
        ReadLegacySession(in, LegacyVersion(first) ? LegacyVersion(first) : 2, read);
        ExpectRoundTrip(read, file.string());
    }
}

// 200000 nested elements go far past the depth limit. The document keeps one element and reports
// the limit.
TEST(FuzzCorpusTest, DeepNestingIsRefusedAtItsLimit) {
    std::string text;
    const int depth = 200000;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    CXmlDocument doc(text);
    EXPECT_EQ(doc.NextFree(), 1);
    EXPECT_EQ(doc.ErrorText(), "Elements nested deeper than 256 levels");
    CSession read;
    SessionDamage damage;
    ReadXmlSession(text, read, &damage);
    EXPECT_EQ(read.SetCount(), 0);
    EXPECT_EQ(damage.Line, 1u);
}

} // namespace
} // namespace corvane
