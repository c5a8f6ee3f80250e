/*
 * Spells the JSON of a feature call by hand, wraps it in a POST request object and has the REST
 * request read from that.
 */
#include "support/feature_call.hpp"

namespace ewf::test {

FEATURE_CALL::FEATURE_CALL(const std::string& feature, const std::vector<std::string>& arguments,
                           ENTITY_REF prototype, const std::string& path) {
    std::string action = R"({"action":{"feature":")" + feature + "\"";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Arguments count from 1 and are pasted in unescaped: a first argument of 7 adds
        // ,"arg1":7.
        action += ",\"arg" + std::to_string(i + 1) + "\":" + arguments[i];
    }
    action += "}}";
    web_ = std::make_unique<WSF_REQUEST>(
        WSF_REQUEST::parameter_map{{"REQUEST_METHOD", "POST"}, {"PATH_INFO", path}, {"REQUEST_URI", path}},
        action);
    rest_ = REST_REQUEST::make(*web_, std::move(prototype));
}

}  // namespace ewf::test
