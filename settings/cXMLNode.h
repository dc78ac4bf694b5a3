// SPDX-License-Identifier: MIT
// One element of the settings document: a name, attributes in the order they were last
// set, and child elements it owns. Read and written as a small subset of XML.
#pragma once

#include "foundation/cList.h"
#include "foundation/cMap.h"
#include "foundation/cString.h"

class cXMLNode : public cObject {
public:
    explicit cXMLNode(cString name);
    cXMLNode(const cXMLNode&) = delete;
    cXMLNode& operator=(const cXMLNode&) = delete;
    // Destroys the children too.
    ~cXMLNode();

    // From now on this node owns child.
    void AddChild(cXMLNode* child);
    // An attribute set again takes the new value and moves to the end of the order.
    void SetAttribute(cString name, cString value);
    // A copy of the value, or the empty text when there is no such attribute.
    cString GetAttribute(cString name);

    // "A/B.C" as its element names and attribute name: A, B, C. The list is shared and
    // refilled by the next call.
    static cList& SplitPath(cString path);
    // The attribute a path such as "Config/Photos.Folder" leads to from this node (whose
    // name is the path's first part); the empty text when anything on the way is missing.
    cString GetValue(cString path);

    // This element and its subtree as text, indented one space per level from depth.
    cString ToText(int depth);
    // ToText(0), valid until this node is rendered again or destroyed.
    const char* ToString();

    // Adds the elements of text (changed in place) as children; false after a logged
    // parse error, with what was read before it still attached.
    bool Parse(char* text);
    // Name and attributes from the text between '<' and '>'.
    void ParseTag(char* tagText);
    // Adds the name="value" pairs of text.
    void ParseAttributes(char* text);
    // Logs "Parse error in <message>" and gives false.
    bool ParseError(cString message);
    // Deletes element, just read, when this is the root of a document being read and
    // element is not its first child.
    void DropIfNotFirst(cXMLNode* element);

    // The first top-level element of text, owned by the caller; null when there is none
    // or the text does not parse.
    static cXMLNode* ParseDocument(cString text);
    // ParseDocument of the file's text; null when it cannot be read or parsed.
    static cXMLNode* Load(cString path);
    // Replaces the file at path with ToString() as a whole; false (and logged) on failure,
    // leaving any earlier file untouched.
    bool Save(cString path);

    cString Name;
    cListOf<cXMLNode*> Children;
    cMap Attributes;
    cString Text;
};
