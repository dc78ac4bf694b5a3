// SPDX-License-Identifier: MIT
#include "settings/cXMLNode.h"

#include <cstring>

cXMLNode::cXMLNode(cString name) : cObject("cXMLNode") {
    Name = name;
    Log(LOG_TRACE, "Constructed '%s'", Name.GetText());
}

cXMLNode::~cXMLNode() {
    // Children handed to a caller by ParseDocument, or dropped while reading, are left as null
    // entries, and delete does nothing for those.
    for (int index = 0; index < Children.GetCount(); ++index) delete Children.GetAt(index);
    Children.Clear();
    Attributes.Clear();
    Log(LOG_TRACE, "Destroyed");
}

void cXMLNode::AddChild(cXMLNode* child) { Children.Append(child); }

void cXMLNode::SetAttribute(cString name, cString value) { Attributes.Set(name, value); }

cString cXMLNode::GetAttribute(cString name) { return Attributes.Get(name); }

cList& cXMLNode::SplitPath(cString path) {
    // The list is cleared before each split, so it holds only this path's parts.
    static cList parts;
    parts.Clear();
    char* rest = path.Buffer;  // the by-value copy is ours to cut
    while (char* slash = std::strchr(rest, '/')) {
        *slash = '\0';
        parts.Append(cString(rest));
        rest = slash + 1;
    }
    // Only the first dot after the last slash splits, so "A.b.c" gives A and "b.c".
    if (char* dot = std::strchr(rest, '.')) {
        *dot = '\0';
        parts.Append(cString(rest));
        parts.Append(cString(dot + 1));
    } else {
        parts.Append(cString(rest));
    }
    return parts;
}

cString cXMLNode::GetValue(cString path) {
    cList& parts = SplitPath(path);
    int count = parts.GetCount();
    // A path without a slash or dot, such as "Config", gives one part; the loop is then skipped
    // and GetValue returns this node's attribute named "Config".
    if (parts.GetAt(0) != Name) return cString();
    cXMLNode* current = this;
    // Every part between the first and the last names a child element, and the last part is the
    // attribute.
    for (int part = 1; part < count - 1; ++part) {
        cXMLNode* found = nullptr;
        for (int index = 0; index < current->Children.GetCount() && !found; ++index) {
            cXMLNode* child = current->Children.GetAt(index);
            // A child read after a document's first element may be null, so it is skipped.
            if (child && child->Name == parts.GetAt(part)) found = child;
        }
        if (!found) return cString();
        current = found;
    }
    return current->GetAttribute(parts.GetAt(count - 1));
}
