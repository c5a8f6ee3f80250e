#pragma once
// One router entry: a URI template or a path prefix, the methods it accepts and its handler.
// Templates are matched by walking their text; nothing is compiled, so set-up stays cheap.
#include <memory>
#include <string>
#include <string_view>

#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_request_methods.hpp"

namespace ewf {

class WSF_HANDLER;

class WSF_ROUTER_MAPPING {
  public:
    enum class mapping_kind { uri_template, path_prefix };

    WSF_ROUTER_MAPPING(mapping_kind kind, std::string text, std::shared_ptr<WSF_HANDLER> handler,
                       WSF_REQUEST_METHODS methods, std::string description, bool hidden);

    mapping_kind kind() const { return kind_; }
    // "URI template" or "path prefix".
    std::string_view kind_name() const;
    const std::string& text() const { return text_; }
    const std::shared_ptr<WSF_HANDLER>& handler() const { return handler_; }
    const WSF_REQUEST_METHODS& methods() const { return methods_; }
    const std::string& description() const { return description_; }
    bool is_hidden() const { return hidden_; }

    // Whether `path` matches; for a template, fills `parameters` (when given) with the {name} values.
    bool matches_path(std::string_view path, WSF_REQUEST::path_parameter_list* parameters = nullptr) const;

    // Literal text with "{name}" parts (name: letters, digits, '_', '-', '.'); "{?a,b}" and "{&a}"
    // name query parts and match nothing in the path. Two path parts may not touch: "{a}{b}" is
    // ambiguous.
    static bool is_valid_uri_template(std::string_view text);

  private:
    mapping_kind kind_;
    std::string text_;
    std::shared_ptr<WSF_HANDLER> handler_;
    WSF_REQUEST_METHODS methods_;
    std::string description_;
    bool hidden_;
};

}  // namespace ewf
