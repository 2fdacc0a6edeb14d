/*
 * Keeps an XML tree in memory and converts floats to and from attribute text. Each node owns its
 * children, while a child points back through a raw `parent_` that Append sets and Remove clears.
 * Work on whole subtrees (destroying, emptying, cloning) runs from a list on the heap, so deep
 * nesting does not use up the call stack. Lookups scan in document order, and an empty element
 * name matches any element.
 */
#include "engine/xml/XmlNode.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/Text.h"

namespace engine {

namespace {
std::string ModelName(XmlNodeType type) {
  switch (type) {
    case XmlNodeType::Document:
      return "#document";
    case XmlNodeType::Text:
      return "#text";
    case XmlNodeType::CData:
      return "#cdata-section";
    case XmlNodeType::Comment:
      return "#comment";
    case XmlNodeType::Declaration:
      return "xml";
    case XmlNodeType::Element:
    case XmlNodeType::ProcessingInstruction:
      break;
  }
  return {};
}
}  // namespace

XmlNode::XmlNode(XmlNodeType type, std::string name, std::string value)
    : type_(type), name_(name.empty() ? ModelName(type) : std::move(name)), value_(std::move(value)) {}

// Each node taken from `pending` gives its children away before it dies, so its own destructor
// finds nothing to walk and a chain of 100000 nodes nests only one call deep.
XmlNode::~XmlNode() {
  std::vector<std::unique_ptr<XmlNode>> pending = std::move(children_);
  while (!pending.empty()) {
    std::unique_ptr<XmlNode> n = std::move(pending.back());
    pending.pop_back();
    for (auto& c : n->children_) pending.push_back(std::move(c));
    // The moves leave null pointers in the vector. Without this clear, the destructor of `n` would
    // queue them and dereference null.
    n->children_.clear();
  }
}

// The pointer leads into `attributes_`, so adding or removing an attribute can leave it dangling.
const XmlAttribute* XmlNode::FindAttribute(std::string_view name) const {
  for (const auto& a : attributes_)
    if (a.name == name) return &a;
  return nullptr;
}

std::string_view XmlNode::Attribute(std::string_view name, std::string_view fallback) const {
  const XmlAttribute* a = FindAttribute(name);
  return a ? std::string_view(a->value) : fallback;
}

void XmlNode::SetAttribute(std::string_view name, std::string value) {
  for (auto& a : attributes_)
    if (a.name == name) {
      a.value = std::move(value);
      return;
    }
  attributes_.push_back({std::string(name), std::move(value)});
}

void XmlNode::SetAttribute(std::string_view name, float value) { SetAttribute(name, XmlFloatText(value)); }

void XmlNode::AppendAttribute(std::string name, std::string value) {
  attributes_.push_back({std::move(name), std::move(value)});
}

bool XmlNode::RemoveAttribute(std::string_view name) {
  for (auto it = attributes_.begin(); it != attributes_.end(); ++it)
    if (it->name == name) {
      // Erasing invalidates `it`, so the loop has to end here. A later duplicate stays and is
      // found next time.
      attributes_.erase(it);
      return true;
    }
  return false;
}

XmlNode* XmlNode::FirstElement(std::string_view name) const {
  for (const auto& c : children_)
    if (c->IsElement() && (name.empty() || c->name_ == name)) return c.get();
  return nullptr;
}

std::vector<XmlNode*> XmlNode::Elements(std::string_view name) const {
  std::vector<XmlNode*> out;
  for (const auto& c : children_)
    if (c->IsElement() && (name.empty() || c->name_ == name)) out.push_back(c.get());
  return out;
}

XmlNode& XmlNode::Append(std::unique_ptr<XmlNode> node) {
  // Set before the move, which leaves `node` null; a null `node` is not allowed. The reference
  // returned is to the heap node, so it stays good when the vector grows.
  node->parent_ = this;
  children_.push_back(std::move(node));
  return *children_.back();
}

XmlNode& XmlNode::AppendElement(std::string name) {
  return Append(std::make_unique<XmlNode>(XmlNodeType::Element, std::move(name)));
}

XmlNode& XmlNode::AppendText(std::string text) {
  return Append(std::make_unique<XmlNode>(XmlNodeType::Text, std::string(), std::move(text)));
}

XmlNode& XmlNode::AppendComment(std::string text) {
  return Append(std::make_unique<XmlNode>(XmlNodeType::Comment, std::string(), std::move(text)));
}

std::unique_ptr<XmlNode> XmlNode::Remove(const XmlNode* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it)
    if (it->get() == child) {
      std::unique_ptr<XmlNode> out = std::move(*it);
      children_.erase(it);
      out->parent_ = nullptr;
      return out;
    }
  return nullptr;
}

void XmlNode::RemoveAllChildren() {
  // Through a temporary node so that deep subtrees go without recursion.
  XmlNode sink(XmlNodeType::Document);
  sink.children_ = std::move(children_);
  children_.clear();
}

std::string XmlNode::Text() const {
  std::string out;
  for (const auto& c : children_)
    if (c->type_ == XmlNodeType::Text || c->type_ == XmlNodeType::CData) out += c->value_;
  return out;
}

void XmlNode::SetText(std::string text) {
  // `text` is this call's own copy, so it may come from the value of a child destroyed here.
  RemoveAllChildren();
  if (!text.empty()) AppendText(std::move(text));
}

std::unique_ptr<XmlNode> XmlNode::Clone() const {
  auto copyOne = [](const XmlNode& n) {
    auto c = std::make_unique<XmlNode>(n.type_, n.name_, n.value_);
    c->attributes_ = n.attributes_;
    return c;
  };
  std::unique_ptr<XmlNode> top = copyOne(*this);
  // Pairs a source node with its copy whose children are still to be made. Siblings are appended
  // in order, so the order in which the stack is emptied does not show in the result.
  std::vector<std::pair<const XmlNode*, XmlNode*>> stack{{this, top.get()}};
  while (!stack.empty()) {
    auto [from, to] = stack.back();
    stack.pop_back();
    for (const auto& c : from->children_) {
      XmlNode& made = to->Append(copyOne(*c));
      stack.emplace_back(c.get(), &made);
    }
  }
  return top;
}

std::string XmlFloatText(float value) { return FloatToText(value); }

bool XmlParseFloat(std::string_view text, float& out) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  // std::from_chars refuses a leading plus, so the sign is taken off here. A second sign, as in
  // "+-5", fails the digit check below.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Only digits, one point and an exponent: no "inf", "nan" or hex forms.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
    return false;
  float v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  // The whole text must be used: "1.5px" stops at the p and "0x10" at the x. A lone "." is no
  // number, and "1e99" is out of range.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  out = negative ? -v : v;
  return true;
}

}  // namespace engine
