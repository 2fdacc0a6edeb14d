#pragma once
// A small XML document model: elements with attributes in document order,
// text, CDATA, comments and processing instructions. Parsing and writing
// live in XmlDocument; this header has no third-party types.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class XmlNodeType { Document, Element, Text, CData, Comment, ProcessingInstruction, Declaration };

struct XmlAttribute {
  std::string name;
  std::string value;
};

class XmlNode {
 public:
  /// Non-element nodes get their model name ("#text", "#comment", ...) when
  /// `name` is empty.
  explicit XmlNode(XmlNodeType type, std::string name = {}, std::string value = {});
  /// Tears the subtree down without recursion, so any depth is safe.
  ~XmlNode();
  XmlNode(const XmlNode&) = delete;
  XmlNode& operator=(const XmlNode&) = delete;

  XmlNodeType type() const { return type_; }
  bool IsElement() const { return type_ == XmlNodeType::Element; }
  /// Element, declaration and processing-instruction names; "#document",
  /// "#text", "#cdata-section" and "#comment" for the other kinds.
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// Content of text, CDATA, comment and processing-instruction nodes.
  const std::string& value() const { return value_; }
  void SetValue(std::string value) { value_ = std::move(value); }

  // --- attributes (elements and declarations), in document order ---------
  const std::vector<XmlAttribute>& attributes() const { return attributes_; }
  const XmlAttribute* FindAttribute(std::string_view name) const;
  /// The value of the first attribute with that name, or `fallback`.
  std::string_view Attribute(std::string_view name, std::string_view fallback = {}) const;
  bool HasAttribute(std::string_view name) const { return FindAttribute(name) != nullptr; }
  /// Replaces the first attribute with that name, or appends a new one.
  void SetAttribute(std::string_view name, std::string value);
  /// Writes the float in the shortest form that reads back the same, with a
  /// decimal point whatever the locale ("0.2", "1").
  void SetAttribute(std::string_view name, float value);
  /// Appends without looking for an existing one (keeps duplicates as given).
  void AppendAttribute(std::string name, std::string value);
  bool RemoveAttribute(std::string_view name);

  // --- children, in document order ----------------------------------------
  XmlNode* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  XmlNode* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<XmlNode>>& children() const { return children_; }
  /// The first child element (with that name when one is given).
  XmlNode* FirstElement(std::string_view name = {}) const;
  /// The child elements (with that name when one is given).
  std::vector<XmlNode*> Elements(std::string_view name = {}) const;

  XmlNode& Append(std::unique_ptr<XmlNode> node);
  XmlNode& AppendElement(std::string name);
  XmlNode& AppendText(std::string text);
  XmlNode& AppendComment(std::string text);
  /// Detaches a child and hands it over; nullptr when it is not a child.
  std::unique_ptr<XmlNode> Remove(const XmlNode* child);
  void RemoveAllChildren();

  /// The direct text and CDATA children, concatenated.
  std::string Text() const;
  /// Replaces the children with one text node (none for an empty text).
  void SetText(std::string text);

  /// Deep copy (without recursion).
  std::unique_ptr<XmlNode> Clone() const;

 private:
  XmlNodeType type_;
  std::string name_;
  std::string value_;
  std::vector<XmlAttribute> attributes_;
  std::vector<std::unique_ptr<XmlNode>> children_;
  XmlNode* parent_ = nullptr;
};

/// Locale-independent float text: shortest round trip, '.' as the point.
std::string XmlFloatText(float value);
/// Reads a plain decimal number ("0.2", "-1.5e3", " 4 "): optional sign,
/// point and exponent, surrounding blanks allowed, whatever the locale.
/// False (and `out` untouched) for anything else, for values out of the
/// float range, and for infinities and NaN.
bool XmlParseFloat(std::string_view text, float& out);

}  // namespace engine
