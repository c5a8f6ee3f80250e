#pragma once
// Maps request paths and methods to handlers. Mappings are tried in the order they were made;
// the first whose path and method both match handles the request.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/wsf_request_methods.hpp"
#include "platform/web/wsf_router_mapping.hpp"

namespace ewf {

class WSF_HANDLER;
class WSF_REQUEST;
class WSF_RESPONSE;

class WSF_ROUTER {
  public:
    // An empty description takes the handler's own.
    void handle_uri_template(std::string uri_template, std::shared_ptr<WSF_HANDLER> handler,
                             WSF_REQUEST_METHODS methods, std::string description = {});
    // Matches every path that starts with `prefix` ("" matches all). A mapping is hidden from the
    // self-documentation when `hidden` is set or its handler is hidden.
    void handle_path_prefix(std::string prefix, std::shared_ptr<WSF_HANDLER> handler,
                            WSF_REQUEST_METHODS methods, bool hidden = false, std::string description = {});

    // Runs the first matching mapping's handler after setting the request's path parameters and
    // returns true; otherwise answers 405 (with Allow) when the path is mapped for other methods,
    // else 404, and returns false.
    bool dispatch(WSF_REQUEST& request, WSF_RESPONSE& response) const;

    // Methods of every mapping matching `path`, in mapping order then enabling order, once each.
    WSF_REQUEST_METHODS allowed_methods_for(std::string_view path) const;

    const std::vector<WSF_ROUTER_MAPPING>& mappings() const { return mappings_; }

  private:
    std::vector<WSF_ROUTER_MAPPING> mappings_;
};

}  // namespace ewf
