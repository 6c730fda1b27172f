// Fuzz target: the XML engine and the session reader must accept any text without crashing,
// hanging or reading out of bounds; the element index must stay consistent with the text, and
// a session read from any text must survive being written and read again.
#include "session/Session.h"
#include "session/SessionFile.h"
#include "session/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using corvane::CXmlDocument;

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// Every element lies inside the text, after its start tag's "<", and inside its parent.
void CheckIndex(const CXmlDocument& doc) {
    const auto size = static_cast<std::int32_t>(doc.GetText().size());
    for (std::int32_t i = 1; i < doc.NextFree(); ++i) {
        const auto& e = doc.Position(i);
        Check(0 <= e.StartLeft && e.StartLeft < e.StartRight && e.StartRight < size);
        Check(e.EndLeft >= e.StartRight - 1 && e.EndLeft <= e.EndRight && e.EndRight < size);
        Check(doc.GetText()[e.StartLeft] == '<' && doc.GetText()[e.StartRight] == '>');
        Check(doc.GetText()[e.EndRight] == '>');
        if (e.ParentIndex) {
            const auto& p = doc.Position(e.ParentIndex);
            Check(p.StartRight < e.StartLeft && e.EndRight < p.EndLeft);
        }
        if (e.NextSibling)
            Check(e.EndRight < doc.Position(e.NextSibling).StartLeft);
        doc.GetData(i);
    }
}

// Visits the whole tree through the cursor, reading texts and attributes.
void Walk(CXmlDocument& doc) {
    int depth = 0;
    if (!doc.FindElement())
        return;
    for (int steps = 0; steps < 100000; ++steps) {
        doc.GetAttribute("version");
        doc.GetTagName();
        if (doc.FindChildElement()) {
            doc.GetChildData();
            doc.IntoElement();
            ++depth;
            continue;
        }
        // No further child: go up until a level has one more.
        if (depth == 0)
            return;
        doc.OutOfElement();
        --depth;
    }
}

void Edit(const std::string& text) {
    CXmlDocument doc(text);
    if (!doc.FindElement())
        return;
    doc.SetAttribute("version", "0\"3&'");
    doc.AddChildElement("ADDED", "<&>");
    doc.IntoElement();
    doc.AddChildElement("EMPTY");
    doc.AddElement("AFTER", "x", false);
    doc.AddElement("BEFORE", "", true);
    doc.OutOfElement();
    doc.AddChildElement("LAST", "y");
    CheckIndex(doc);
    CXmlDocument again(doc.GetText());
    Check(again.NextFree() == doc.NextFree());
}

void RoundTrip(const std::string& text) {
    corvane::CSession read;
    if (corvane::ReadXmlSession(text, read) > corvane::SessionVersion)
        return;
    corvane::CSession again;
    corvane::ReadXmlSession(corvane::BuildSessionDocument(read), again);
    Check(again.Equals(read) && again.ActiveSet == read.ActiveSet);
    for (std::size_t i = 0; i < read.Sets.size(); ++i) {
        Check(again.Sets[i].ActiveAction == read.Sets[i].ActiveAction);
        Check(again.Sets[i].LastDestinationFolder == read.Sets[i].LastDestinationFolder);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CXmlDocument doc(text);
    CheckIndex(doc);
    Walk(doc);
    Edit(text);
    RoundTrip(text);
    return 0;
}
