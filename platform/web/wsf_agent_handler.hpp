#pragma once
#include <functional>
#include <string>

#include "platform/web/wsf_handler.hpp"

namespace ewf {

// A handler made of a function (often a member of the execution bound to it).
class WSF_AGENT_HANDLER : public WSF_HANDLER {
  public:
    using agent = std::function<void(WSF_REQUEST&, WSF_RESPONSE&)>;

    explicit WSF_AGENT_HANDLER(agent action, std::string description = {});
    void execute(WSF_REQUEST& request, WSF_RESPONSE& response) override;
    std::string description() const override { return description_; }

  private:
    agent action_;
    std::string description_;
};

}  // namespace ewf
