#include "convert/xml_tree.h"

#include <expat.h>

#include <climits>
#include <memory>

#include "convert/import_limits.h"

namespace convert {
namespace {

// Between a namespace URI and a local name in the names expat reports. XML 1.0 allows
// no U+0001 anywhere in a document, so no URI holds it.
constexpr char kNamespaceSeparator = '\x01';

void splitName(const char* expanded, std::string& ns, std::string& name) {
    const std::string whole = expanded;
    const size_t at = whole.find(kNamespaceSeparator);
    if (at == std::string::npos) {
        ns.clear();
        name = whole;
    } else {
        ns = whole.substr(0, at);
        name = whole.substr(at + 1);
    }
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The elements below an element are walked with a stack of their own, not by recursion,
// whatever the depth.
struct WalkStep {
    const XmlElement* element;
    size_t nextChild;
};

void gatherText(const XmlElement& element, std::string& out) {
    out += element.text;
    std::vector<WalkStep> open{{&element, 0}};
    while (!open.empty()) {
        WalkStep& step = open.back();
        if (step.nextChild > 0) out += step.element->children[step.nextChild - 1].tail;
        if (step.nextChild == step.element->children.size()) {
            open.pop_back();
            continue;
        }
        const XmlElement& child = step.element->children[step.nextChild++];
        out += child.text;
        open.push_back({&child, 0});
    }
}

struct TreeBuilder {
    explicit TreeBuilder(XML_Parser p) : parser(p) {}

    XML_Parser parser;
    XmlElement root;
    std::vector<XmlElement*> open;  // the chain of elements not yet ended, innermost last
    bool started = false;
    std::string refusal;            // why the parse was stopped; empty when it was not

    void stop(const std::string& why) {
        refusal = why;
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& b = *static_cast<TreeBuilder*>(data);
    if (b.open.size() >= kMaxXmlDepth) {
        b.stop("nests its elements more than " + std::to_string(kMaxXmlDepth) + " deep");
        return;
    }
    XmlElement* element = &b.root;
    if (b.started) {
        b.open.back()->children.emplace_back();
        element = &b.open.back()->children.back();
    }
    b.started = true;
    splitName(name, element->ns, element->name);
    for (const XML_Char** a = attributes; a[0]; a += 2) {
        XmlAttribute attribute;
        splitName(a[0], attribute.ns, attribute.name);
        attribute.value = a[1];
        element->attributes.push_back(std::move(attribute));
    }
    b.open.push_back(element);
}

void XMLCALL endElement(void* data, const XML_Char*) {
    static_cast<TreeBuilder*>(data)->open.pop_back();
}

void XMLCALL characters(void* data, const XML_Char* s, int length) {
    auto& b = *static_cast<TreeBuilder*>(data);
    if (b.open.empty()) return;
    XmlElement& current = *b.open.back();
    (current.children.empty() ? current.text : current.children.back().tail).append(s, size_t(length));
}

// Entities are how XML files are made to swell or to reach outside themselves; a book's
// package files have no use for them.
void XMLCALL entityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                               const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<TreeBuilder*>(data)->stop("declares entities, which are not read");
}

}  // namespace

// Some tools write package files that declare no namespace at all; their elements are
// taken for the ones asked for. An element of another namespace never is.
bool XmlElement::is(const char* wantedNs, const char* wantedName) const {
    return (ns.empty() || ns == wantedNs) && name == wantedName;
}

std::string XmlElement::attribute(const char* wanted) const {
    for (const XmlAttribute& a : attributes)
        if (a.ns.empty() && a.name == wanted) return a.value;
    return {};
}

std::string textOf(const XmlElement& element) {
    std::string all;
    gatherText(element, all);
    std::string out;
    bool blank = false;
    for (char c : all) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

void forEachElement(const XmlElement& element, const std::function<void(const XmlElement&)>& visit) {
    std::vector<const XmlElement*> waiting{&element};
    while (!waiting.empty()) {
        const XmlElement* next = waiting.back();
        waiting.pop_back();
        visit(*next);
        for (auto child = next->children.rbegin(); child != next->children.rend(); ++child) waiting.push_back(&*child);
    }
}

pdb::Result<XmlElement> readXml(const std::string& bytes, const std::string& fileName, const std::string& source) {
    const std::string which = "The book's " + fileName;
    if (bytes.size() > size_t(INT_MAX)) return unreadableBook(source, which + " is too large to read.");
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, kNamespaceSeparator), &XML_ParserFree);
    if (!parser) return unreadableBook(source, which + " could not be read: out of memory.");
    TreeBuilder builder(parser.get());
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), startElement, endElement);
    XML_SetCharacterDataHandler(parser.get(), characters);
    XML_SetEntityDeclHandler(parser.get(), entityDeclaration);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    if (XML_Parse(parser.get(), bytes.data(), int(bytes.size()), XML_TRUE) == XML_STATUS_OK)
        return std::move(builder.root);
    if (!builder.refusal.empty()) return unreadableBook(source, which + " " + builder.refusal + ".");
    return unreadableBook(source, which + " is not well-formed XML: " +
                                      XML_ErrorString(XML_GetErrorCode(parser.get())) + " (line " +
                                      std::to_string(XML_GetCurrentLineNumber(parser.get())) + ", column " +
                                      std::to_string(XML_GetCurrentColumnNumber(parser.get()) + 1) + ").");
}

}  // namespace convert
