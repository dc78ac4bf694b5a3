// SPDX-License-Identifier: MIT
// Any text as a settings document: it parses or fails cleanly, and every element read
// renders into a text that reads back to the same rendering.
#include "settings/cXMLNode.h"

#include <memory>
#include <string>

namespace {

void CheckRoundTrip(cXMLNode& element) {
    std::string rendered = element.ToString();
    std::unique_ptr<cXMLNode> again(cXMLNode::ParseDocument(cString(rendered.c_str())));
    if (!again || again->ToString() != rendered) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    std::string parsedText = text;  // Parse cuts its text up in place
    cXMLNode root(cString("Root"));
    bool parsed = root.Parse(parsedText.data());
    if (parsed) {
        for (int index = 0; index < root.Children.GetCount(); ++index) CheckRoundTrip(*root.Children.GetAt(index));
    }

    // The document is the first element of a text that parses, and nothing else.
    std::unique_ptr<cXMLNode> document(cXMLNode::ParseDocument(cString(text.c_str())));
    bool expected = parsed && root.Children.GetCount() > 0;
    if ((document != nullptr) != expected) __builtin_trap();
    if (document && document->ToString() != std::string(root.Children.GetAt(0)->ToString())) __builtin_trap();
    return 0;
}
