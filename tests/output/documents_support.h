// Readers of the documents the session writes, for the tests: an HTML page parsed by libxml2's
// HTML parser, and a small reader of RTF's grammar (groups, control words, \uN with the \uc1
// fallback) that gives back the text lines and the bold runs.
#pragma once

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kav::testing {

// What a parsed HTML page holds.
struct ParsedHtml {
  bool parsed = false;
  std::string encoding;                              // the parser's idea of the document encoding
  std::vector<std::string> hrefs;                    // every A HREF, in order
  std::map<std::string, std::string> anchors;        // A NAME -> its text
  std::vector<std::vector<std::string>> pre_blocks;  // the lines of each PRE element
  std::vector<std::string> h6, h4, h3;               // texts of those headings
  std::vector<std::string> options;                  // OPTION VALUE attributes
  std::string body_text;                             // all text of BODY
};

inline std::string node_text(xmlNode* n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c != nullptr ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return s;
}

inline std::string attribute(xmlNode* n, const char* name) {
  xmlChar* c = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  std::string s = c != nullptr ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return s;
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

inline void walk_html(xmlNode* n, ParsedHtml& out) {
  for (; n != nullptr; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) {
      std::string name = reinterpret_cast<const char*>(n->name);
      if (name == "a") {
        std::string href = attribute(n, "href"), anchor = attribute(n, "name");
        if (!href.empty()) out.hrefs.push_back(href);
        if (!anchor.empty()) out.anchors[anchor] = node_text(n);
      } else if (name == "pre") {
        std::string text = node_text(n);
        // A line break right after the start tag belongs to the markup, not to the text.
        if (!text.empty() && text[0] == '\n') text.erase(0, 1);
        out.pre_blocks.push_back(split_lines(text));
      } else if (name == "h6") {
        out.h6.push_back(node_text(n));
      } else if (name == "h4") {
        out.h4.push_back(node_text(n));
      } else if (name == "h3") {
        out.h3.push_back(node_text(n));
      } else if (name == "option") {
        out.options.push_back(attribute(n, "value"));
      } else if (name == "body") {
        out.body_text = node_text(n);
      }
    }
    walk_html(n->children, out);
  }
}

// Parses the bytes of an HTML page; the page must declare its own encoding.
inline ParsedHtml parse_html(const std::string& bytes) {
  ParsedHtml out;
  htmlDocPtr doc = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "page.htm", nullptr,
                                  HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  if (doc == nullptr) return out;
  out.parsed = true;
  if (doc->encoding != nullptr) out.encoding = reinterpret_cast<const char*>(doc->encoding);
  walk_html(xmlDocGetRootElement(doc), out);
  xmlFreeDoc(doc);
  return out;
}

// A UTF-8 encoding of code point c.
inline std::string utf8(int c) {
  std::string s;
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (c >> 18)));
    s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return s;
}

// What an RTF document says: its paragraphs (ended by \par) as UTF-8 lines, and the texts set in
// bold (\b .. \b0). ok is false when the groups do not balance or the text is not RTF.
struct ParsedRtf {
  bool ok = false;
  std::vector<std::string> lines;
  std::vector<std::string> bold;
};

inline ParsedRtf parse_rtf(std::string_view s) {
  ParsedRtf out;
  if (s.substr(0, 6) != "{\\rtf1") return out;
  struct Group {
    bool bold = false;
    int skip = 1;  // \ucN: characters that follow a \u as its fallback
    bool destination = false;
  };
  std::vector<Group> stack{Group{}};
  std::string line, run;
  int fallback = 0;  // fallback characters still to skip
  int high = 0;      // a high surrogate waiting for its low half
  auto text = [&](const std::string& t) {
    if (stack.back().destination) return;
    line += t;
    if (stack.back().bold) run += t;
  };
  auto end_run = [&] {
    if (!run.empty()) out.bold.push_back(run);
    run.clear();
  };
  std::size_t i = 0;
  int depth = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '{') {
      stack.push_back(stack.back());
      ++depth;
      ++i;
    } else if (c == '}') {
      if (stack.size() <= 1) return out;
      stack.pop_back();
      --depth;
      ++i;
    } else if (c == '\\') {
      ++i;
      if (i >= s.size()) return out;
      char d = s[i];
      if (!std::isalpha(static_cast<unsigned char>(d))) {
        ++i;
        if (fallback > 0) {
          --fallback;
          continue;
        }
        text(std::string(1, d));
        continue;
      }
      std::string word;
      while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) word += s[i++];
      std::string number;
      if (i < s.size() && (s[i] == '-' || std::isdigit(static_cast<unsigned char>(s[i])))) {
        number += s[i++];
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) number += s[i++];
      }
      if (i < s.size() && s[i] == ' ') ++i;  // the delimiter belongs to the control word
      int n = number.empty() ? 1 : std::stoi(number);
      if (word == "par") {
        end_run();
        out.lines.push_back(line);
        line.clear();
      } else if (word == "b") {
        if (n == 0) end_run();
        stack.back().bold = n != 0;
      } else if (word == "uc") {
        stack.back().skip = n;
      } else if (word == "u") {
        int code = n < 0 ? n + 65536 : n;
        if (code >= 0xD800 && code <= 0xDBFF) {
          high = code;
        } else if (code >= 0xDC00 && code <= 0xDFFF && high != 0) {
          text(utf8(0x10000 + ((high - 0xD800) << 10) + (code - 0xDC00)));
          high = 0;
        } else {
          text(utf8(code));
        }
        fallback = stack.back().skip;
      } else if (word == "fonttbl") {
        stack.back().destination = true;
      }
    } else if (c == '\n' || c == '\r') {
      ++i;
    } else {
      ++i;
      if (fallback > 0) {
        --fallback;
        continue;
      }
      text(std::string(1, c));
    }
  }
  out.ok = depth == 0 && stack.size() == 1;
  return out;
}

}  // namespace kav::testing
