// SPDX-License-Identifier: MIT
// The settings document as text, and as a file.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "settings/cXMLNode.h"

namespace {

// The characters that would end a value or a tag early, or start a line of the file
// that the value's writer did not mean, and how they are written.
struct Entity {
    char character;
    const char* text;
};
constexpr Entity kEntities[] = {{'&', "&amp;"}, {'"', "&quot;"}, {'<', "&lt;"},  {'>', "&gt;"},
                                {'\n', "&#10;"}, {'\r', "&#13;"}, {'\t', "&#9;"}};
constexpr char kEscaped[] = "&\"<>\n\r\t";

// A settings file is a few hundred bytes; a far larger one is not ours to spend a start on.
constexpr size_t kMaxDocumentBytes = 1u << 20;

cString Spaces(int count) { return cString(std::string(count > 0 ? count : 0, ' ').c_str()); }

// value as written inside its quotes; a value without those characters is written as it is.
cString Escaped(const cString& value) {
    if (!std::strpbrk(value.GetText(), kEscaped)) return value;
    std::string escaped;
    for (const char* at = value.GetText(); *at; ++at) {
        const char* replacement = nullptr;
        for (const Entity& entity : kEntities) {
            if (*at == entity.character) replacement = entity.text;
        }
        if (replacement) {
            escaped += replacement;
        } else {
            escaped += *at;
        }
    }
    return cString(escaped.c_str());
}

// Turns the entities back into their characters, in place; any other '&' stays.
void Unescape(char* text) {
    char* out = text;
    for (const char* at = text; *at;) {
        bool replaced = false;
        if (*at == '&') {
            for (const Entity& entity : kEntities) {
                size_t length = std::strlen(entity.text);
                if (std::strncmp(at, entity.text, length) == 0) {
                    *out++ = entity.character;
                    at += length;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) *out++ = *at++;
    }
    *out = '\0';
}

// A name that ends in '/' would be written as "<A/>" and read back as an empty element:
// such a name is refused rather than changed by a save.
bool WritableName(const cString& name) { return name.GetLength() == 0 || name.GetText()[name.GetLength() - 1] != '/'; }

// Elements nested deeper than this are refused: far more than any settings file holds,
// and far less than would run a hand-edited file's reading out of stack.
constexpr int kMaxNesting = 1000;
// Nesting of the element whose content is being read (one thread reads at a time).
int nesting = 0;

// The root ParseDocument reads into: of its elements only the first is kept.
const cXMLNode* documentRoot = nullptr;

}  // namespace

cString cXMLNode::ToText(int depth) {
    Text = "";
    Text += Spaces(depth) + cString("<") + Name;
    for (int index = 0; index < Attributes.GetCount(); ++index) {
        Text += cString(" ") + Attributes.GetKeyAt(index) + cString("=\"") + Escaped(Attributes.GetValueAt(index)) +
                cString("\"");
    }
    if (Children.GetCount() == 0) {
        Text += cString(" />\n");
        return Text;
    }
    Text += cString(">\n");
    for (int index = 0; index < Children.GetCount(); ++index) {
        if (cXMLNode* child = Children.GetAt(index)) Text += child->ToText(depth + 1);
    }
    Text += Spaces(depth) + cString("</") + Name + cString(">\n");
    return Text;
}

const char* cXMLNode::ToString() {
    ToText(0);
    return Text.GetText();
}

bool cXMLNode::Parse(char* text) {
    Log(LOG_TRACE, "Parsing '%s'", text);
    if (!text) return true;
    char* at = text;
    while (char* open = std::strchr(at, '<')) {
        char* close = std::strchr(open, '>');
        if (!close) return ParseError(cString("No > found"));
        auto* element = new cXMLNode(cString("Temp"));
        if (close[-1] == '/') {
            close[-1] = '\0';
            element->ParseTag(open + 1);
            AddChild(element);
            if (!WritableName(element->Name)) return ParseError(cString("Bad element name ") + element->Name);
            DropIfNotFirst(element);
            at = close + 1;
            continue;
        }
        *close = '\0';
        element->ParseTag(open + 1);
        AddChild(element);
        if (!WritableName(element->Name)) return ParseError(cString("Bad element name ") + element->Name);
        cString closingTag = cString("</") + element->Name + cString(">");
        char* closing = std::strstr(close + 1, closingTag.GetText());
        if (!closing) return ParseError(cString("No end node found for ") + element->Name);
        *closing = '\0';
        if (nesting >= kMaxNesting) return ParseError(cString("Nesting too deep at ") + element->Name);
        ++nesting;
        bool parsed = element->Parse(close + 1);
        --nesting;
        DropIfNotFirst(element);
        if (!parsed) return false;
        at = closing + closingTag.GetLength();
    }
    return true;
}

// A document's later top-level elements are read only for their errors and dropped at once,
// so a huge file costs no more memory than its text.
void cXMLNode::DropIfNotFirst(cXMLNode* element) {
    if (this != documentRoot || Children.GetCount() < 2) return;
    delete element;
    Children.GetAt(Children.GetCount() - 1) = nullptr;
}

void cXMLNode::ParseTag(char* tagText) {
    char* space = std::strchr(tagText, ' ');
    if (space) *space = '\0';
    Name = tagText;
    if (space) ParseAttributes(space + 1);
}

void cXMLNode::ParseAttributes(char* text) {
    char* at = text;
    for (;;) {
        while (*at == ' ') ++at;
        char* equals = std::strchr(at, '=');
        // The value starts two characters after the '='; an '=' that ends the tag has none.
        if (!equals || equals[1] == '\0') return;
        char* value = equals + 2;
        char* quote = std::strchr(value, '"');
        if (!quote) return;
        *equals = '\0';
        *quote = '\0';
        Unescape(value);
        SetAttribute(cString(at), cString(value));
        at = quote + 1;
    }
}

bool cXMLNode::ParseError(cString message) {
    Log(LOG_ERROR, "Parse error in %s", message.GetText());
    return false;
}

cXMLNode* cXMLNode::ParseDocument(cString text) {
    cXMLNode root(cString("DocumentRoot"));
    const cXMLNode* outer = documentRoot;
    documentRoot = &root;
    bool parsed = root.Parse(text.Buffer);
    documentRoot = outer;
    if (!parsed || root.Children.GetCount() == 0) return nullptr;
    cXMLNode* first = root.Children.GetAt(0);
    root.Children.GetAt(0) = nullptr;  // the caller's now; the root skips it
    return first;
}

cXMLNode* cXMLNode::Load(cString path) {
    cObject logger("cXMLNode");
    // Only a regular file: a FIFO or device under the settings name must not stop the start.
    FILE* file = OpenFileForReading(path.GetText());
    if (!file) {
        logger.Log(LOG_ERROR, "Cannot open %s", path.GetText());
        return nullptr;
    }
    // Collected whole and turned into one text at the end, so a large file costs one copy.
    std::string text;
    char chunk[1024];
    size_t read;
    size_t total = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk - 1, file)) > 0 && total <= kMaxDocumentBytes) {
        total += read;
        chunk[read] = '\0';
        text.append(chunk, std::strlen(chunk));
    }
    std::fclose(file);
    if (total > kMaxDocumentBytes) {
        logger.Log(LOG_ERROR, "Cannot open %s", path.GetText());
        return nullptr;
    }
    return ParseDocument(cString(text.c_str()));
}

bool cXMLNode::Save(cString path) {
    // The platform writes the new text beside the old file and renames it over it once
    // whole, so a failed save, or a crash in the middle of one, keeps the old settings.
    const char* text = ToString();
    if (ReplaceFileContents(path.GetText(), text, std::strlen(text))) return true;
    Log(LOG_ERROR, GetLastError() == ERROR_WRITE_FAULT ? "Cannot write %s" : "Cannot open %s", path.GetText());
    return false;
}
