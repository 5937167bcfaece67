#pragma once
// The XML files of an EPUB's package (container, package document, NCX) as a tree of
// elements named by namespace and local name, so that a prefix ("opf:item") or a
// default namespace ("<item>" under xmlns=...) names the same element.
//
// Read by expat, safely: nothing is fetched from outside the file (no DTD, no external
// entity), a file that declares entities is refused, and so is one that nests its
// elements more than kMaxXmlDepth deep.

#include <functional>
#include <string>
#include <vector>

#include "core/error.h"

namespace convert {

// The namespaces of a package's XML files.
inline const char* const kContainerNamespace = "urn:oasis:names:tc:opendocument:xmlns:container";
inline const char* const kOpfNamespace = "http://www.idpf.org/2007/opf";
inline const char* const kDublinCoreNamespace = "http://purl.org/dc/elements/1.1/";
inline const char* const kNcxNamespace = "http://www.daisy.org/z3986/2005/ncx/";

constexpr size_t kMaxXmlDepth = 256;

struct XmlAttribute {
    std::string ns;         // namespace URI; empty for an attribute without prefix
    std::string name;       // local name
    std::string value;      // UTF-8
};

// An element, its character data kept as ElementTree keeps it: `text` before the first
// child, each child's `tail` after that child.
struct XmlElement {
    std::string ns;         // namespace URI; empty for none
    std::string name;       // local name
    std::vector<XmlAttribute> attributes;
    std::vector<XmlElement> children;
    std::string text;
    std::string tail;

    bool is(const char* ns, const char* name) const;
    // The value of the attribute `name` in no namespace; empty when there is none.
    std::string attribute(const char* name) const;
};

// The text below `element`, UTF-8, in document order, blanks run together and trimmed.
std::string textOf(const XmlElement& element);

// `element` and every element below it, in document order.
void forEachElement(const XmlElement& element, const std::function<void(const XmlElement&)>& visit);

// The root element of the XML file `bytes` (UTF-8, UTF-16, ISO-8859-1 or US-ASCII, as its
// declaration says). Fails with errUnreadableBook, naming `source` and saying that the
// book's `fileName` is at fault, on a file that is not well-formed, declares entities or
// nests too deep.
pdb::Result<XmlElement> readXml(const std::string& bytes, const std::string& fileName, const std::string& source);

}  // namespace convert
