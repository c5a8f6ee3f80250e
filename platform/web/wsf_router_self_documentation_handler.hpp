#pragma once
#include <string>

#include "platform/web/wsf_handler.hpp"

namespace ewf {

class WSF_ROUTER;

// Answers 200 text/html: a page listing the router's visible mappings (kind, path text,
// methods, description), every text HTML-escaped.
class WSF_ROUTER_SELF_DOCUMENTATION_HANDLER : public WSF_HANDLER {
  public:
    // The router must outlive the handler (it is usually mapped in that same router).
    explicit WSF_ROUTER_SELF_DOCUMENTATION_HANDLER(const WSF_ROUTER& router) : router_(router) {}
    void execute(WSF_REQUEST& request, WSF_RESPONSE& response) override;
    std::string description() const override { return "Documentation of the resources"; }

    std::string page() const;

  private:
    const WSF_ROUTER& router_;
};

}  // namespace ewf
