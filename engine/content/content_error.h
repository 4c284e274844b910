#pragma once
// A content document or catalog that cannot be used: names the document and the JSON pointer
// of the offending value inside it.
#include <stdexcept>
#include <string>

namespace Engine {

class ContentError : public std::runtime_error {
public:
    ContentError(std::string document, std::string path, std::string message)
        : std::runtime_error(document + (path.empty() ? "" : ": " + path) + ": " + message),
          document_(std::move(document)),
          path_(std::move(path)),
          message_(std::move(message)) {}

    const std::string& Document() const { return document_; }
    const std::string& Path() const { return path_; }  // JSON pointer, "" for the whole document
    const std::string& Message() const { return message_; }

private:
    std::string document_;
    std::string path_;
    std::string message_;
};

}  // namespace Engine
