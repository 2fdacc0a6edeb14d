#pragma once
// XML documents: parsing with limits (outside data may be hostile) and
// writing with indentation, a chosen line break and a declaration. The
// parser behind it stays inside XmlDocument.cpp.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/xml/XmlNode.h"

namespace engine {

/// Bounds for reading outside data. A document past any of them is refused
/// with an error instead of exhausting memory or the stack of a reader.
struct XmlParseLimits {
  size_t maxBytes = 8u << 20;       ///< size of the text
  size_t maxDepth = 256;            ///< element nesting
  size_t maxNodes = 200000;         ///< elements, texts, comments, ...
  size_t maxValueBytes = 1u << 20;  ///< one attribute value, text or comment
};

struct XmlParseResult {
  bool ok = true;
  std::string message;  ///< what is wrong; empty when ok
  size_t offset = 0;    ///< byte offset of the fault in the text
  size_t line = 0;      ///< 1-based; 0 when the fault has no place
  size_t column = 0;    ///< 1-based, in bytes
  explicit operator bool() const { return ok; }
  /// "message (line L, column C)", or the message alone without a place.
  std::string Describe() const;
};

struct XmlWriteOptions {
  bool indent = true;  ///< one element per line, nested by `indentText`
  std::string indentText = "  ";
  std::string newline = "\r\n";
  bool declaration = true;    ///< an XML declaration line first
  bool finalNewline = false;  ///< end the text with a line break
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;

  /// The document node: declaration, comments and the document element.
  XmlNode& node() { return *node_; }
  const XmlNode& node() const { return *node_; }
  /// The first element below the document node, or nullptr.
  XmlNode* DocumentElement() const { return node_->FirstElement(); }
  /// Replaces any document element with a new empty one.
  XmlNode& SetDocumentElement(std::string name);
  void Clear();

  /// Reads a whole document. Doctype declarations are refused (no entity
  /// expansion of any kind); the five predefined entities and character
  /// references are read; invalid UTF-8 and characters XML 1.0 does not
  /// allow are refused. On failure the document keeps what it held.
  XmlParseResult Parse(std::string_view text, const XmlParseLimits& limits = {});
  /// Reads a file (refused before reading when it is larger than allowed).
  XmlParseResult Load(const std::string& path, const XmlParseLimits& limits = {});

  /// Always well-formed XML: what XML cannot hold (invalid UTF-8, control
  /// characters, bad names, "--" in a comment) is replaced; see Unwritable().
  std::string ToString(const XmlWriteOptions& options = {}) const;
  /// What in the model XML cannot hold as it is, naming its place; empty
  /// when everything can be written unchanged.
  std::string Unwritable() const;
  /// Writes through a temporary file and a rename, so a failed write leaves
  /// the old file whole. Refuses a model that cannot be written unchanged.
  /// False with `error` filled on failure.
  bool Save(const std::string& path, const XmlWriteOptions& options = {}, std::string* error = nullptr) const;

 private:
  std::unique_ptr<XmlNode> node_;
};

}  // namespace engine
