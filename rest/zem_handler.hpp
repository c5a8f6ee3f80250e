#pragma once
// The HTTP resource handler of one entity type: maps the type's routes when made, and
// turns each request into one operation of the type's database service and one answer.
#include <memory>
#include <string>

#include "base/loggable.hpp"
#include "persistence/services/db_service.hpp"
#include "persistence/services/zem_environment.hpp"
#include "platform/web/wsf_filter.hpp"
#include "platform/web/wsf_resource_handler_helper.hpp"
#include "platform/web/wsf_router.hpp"
#include "rest/rest_request.hpp"

namespace ewf {

class ZEM_ERROR;

class ZEM_HANDLER : public WSF_FILTER,
                    public WSF_RESOURCE_HANDLER_HELPER,
                    public ENTITY_HANDLER,
                    public LOGGABLE,
                    public std::enable_shared_from_this<ZEM_HANDLER> {
  public:
    // A handler with a plain service of the type.
    static std::shared_ptr<ZEM_HANDLER> make(const ENTITY_TYPE& type, DB_CONNECTION& connection,
                                             WSF_ROUTER& router);
    // The same, then the given (dedicated) service replaces the plain one.
    static std::shared_ptr<ZEM_HANDLER> make_from_db_service(const ENTITY_TYPE& type,
                                                             DB_CONNECTION& connection, WSF_ROUTER& router,
                                                             DB_SERVICE_REF service);

    std::string class_for_logger() const override;

    DB_CONNECTION& db_connection() const { return *db_connection_; }
    DB_SERVICE& db_service() const { return *db_service_; }
    WSF_ROUTER& router() const { return *router_; }
    const ENTITY_REF& item_prototype() const override { return item_prototype_; }

    std::string api_base_url() const;
    std::string api_entity_by_id_url() const;

    void execute(WSF_REQUEST& request, WSF_RESPONSE& response) override;

    // Methods.
    void do_get(WSF_REQUEST& request, WSF_RESPONSE& response) override;
    void do_post(WSF_REQUEST& request, WSF_RESPONSE& response) override;
    void do_put(WSF_REQUEST& request, WSF_RESPONSE& response) override;
    void do_delete(WSF_REQUEST& request, WSF_RESPONSE& response) override;

    // Answers.
    // The body is moved into the response, not copied (a list answer can be large).
    void finalize_response(std::string body, int status, WSF_REQUEST& request, WSF_RESPONSE& response,
                           bool is_json) const;
    void finalize_response_with_error(WSF_REQUEST& request, WSF_RESPONSE& response,
                                      const ZEM_ERROR& error) const;
    void compute_response_get(WSF_REQUEST& request, WSF_RESPONSE& response, const ENTITY_REF& item) const;
    void compute_response_get_all(WSF_REQUEST& request, WSF_RESPONSE& response,
                                  const ENTITY_LIST& list) const;
    void compute_response_get_or_get_all(WSF_REQUEST& request, WSF_RESPONSE& response) const;
    std::string items_as_json_string(const ENTITY_LIST& list) const;
    void finalize_response_put(WSF_REQUEST& request, WSF_RESPONSE& response) const;
    void finalize_response_delete(WSF_REQUEST& request, WSF_RESPONSE& response) const;

  private:
    struct ROUTES;

    ZEM_HANDLER() = default;
    const ROUTES& routes() const;
    void initialize(const ENTITY_TYPE& type, DB_CONNECTION& connection, WSF_ROUTER& router);
    void set_handler();
    void set_handler_from_relationships();
    void map_route(const std::string& uri_template, const WSF_REQUEST_METHODS& methods);

    void do_get_relationships(REST_REQUEST& request, WSF_RESPONSE& response);
    void compute_response_post(WSF_REQUEST& request, WSF_RESPONSE& response);
    // The error answer of the service's error, which is then wiped.
    void answer_service_error(WSF_REQUEST& request, WSF_RESPONSE& response);
    void answer_new_error(WSF_REQUEST& request, WSF_RESPONSE& response, ZEM_ERROR_REF error) const;
    void modify_by_key(WSF_REQUEST& request, WSF_RESPONSE& response, const char* log_text, bool is_update);

    const ENTITY_TYPE* entity_type_ = nullptr;
    DB_CONNECTION* db_connection_ = nullptr;
    WSF_ROUTER* router_ = nullptr;
    ENTITY_REF item_prototype_;
    DB_SERVICE_REF db_service_;
};

using ZEM_HANDLER_REF = std::shared_ptr<ZEM_HANDLER>;

}  // namespace ewf
