// The answers of a resource handler: one writer of success answers, one of error answers.
#include "base/zem_error.hpp"
#include "platform/core/contract.hpp"
#include "platform/text/bounded_echo.hpp"
#include "platform/web/wsf_header.hpp"
#include "platform/web/wsf_request.hpp"
#include "platform/web/wsf_response.hpp"
#include "rest/zem_handler.hpp"

namespace ewf {

namespace {
constexpr std::string_view content_template = R"({"content" : $item })";
constexpr std::string_view list_separator = ",\n";
constexpr std::string_view cache_control = "max-age=0,must-revalidate";
}  // namespace

void ZEM_HANDLER::finalize_response(std::string body, int status, WSF_REQUEST& request,
                                    WSF_RESPONSE& response, bool is_json) const {
    WSF_HEADER header;
    header.add_header("Cache-Control", cache_control);
    // The length is taken while the body is still here; the move into the response at the end
    // leaves the string without a dependable size. It counts bytes, as Content-Length requires,
    // not characters.
    header.add_header("Content-Length", std::to_string(body.size()));
    header.put_date(request.request_time());
    header.add_header("Content-Type", is_json ? "application/json" : "text/plain");
    response.set_status_code(status);
    header.apply_to(response);
    response.take_string(std::move(body));
}

// Unlike a success answer, this one takes its status from the error, is plain text and carries no
// Cache-Control header.
void ZEM_HANDLER::finalize_response_with_error(WSF_REQUEST& request, WSF_RESPONSE& response,
                                               const ZEM_ERROR& error) const {
    const std::string body = error.out();
    WSF_HEADER header;
    header.add_header("Content-Length", std::to_string(body.size()));
    header.put_date(request.request_time());
    header.add_header("Content-Type", "text/plain");
    response.set_status_code(error.http_status_code());
    header.apply_to(response);
    response.put_string(body);
}

void ZEM_HANDLER::compute_response_get(WSF_REQUEST& request, WSF_RESPONSE& response,
                                       const ENTITY_REF& item) const {
    std::string result(content_template);
    if (item) {
        // The 5 is the length of "$item". An entity written as {"id":1} gives {"content" :
        // {"id":1} }.
        result.replace(result.find("$item"), 5, item->to_json_string());
    }
    finalize_response(std::move(result), 200, request, response, true);
}

void ZEM_HANDLER::compute_response_get_all(WSF_REQUEST& request, WSF_RESPONSE& response,
                                           const ENTITY_LIST& list) const {
    require(db_service_->ready_for_select(), "valid_db_service");
    finalize_response(items_as_json_string(list), 200, request, response, true);
}

void ZEM_HANDLER::compute_response_get_or_get_all(WSF_REQUEST& request, WSF_RESPONSE& response) const {
    require(!db_service_->has_error(), "not db_service.has_error");
    // The item decides the shape: one entity goes out inside the "content" object, a list as a
    // bare array. A load by key that leaves neither an error nor an item is therefore answered
    // with status 200 and the service's list, "[]" when that is empty.
    if (db_service_->item()) {
        compute_response_get(request, response, db_service_->item());
    } else {
        compute_response_get_all(request, response, db_service_->items());
    }
}

std::string ZEM_HANDLER::items_as_json_string(const ENTITY_LIST& list) const {
    // Written into one text: the list of a large import is tens of megabytes.
    std::string result = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i]->write_json(result);
        // Comparing i + 1 with the size keeps the separator out after the last entity. Two
        // entities give [{"id":1},\n{"id":2}] with a line break after the comma; an empty list
        // gives [].
        if (i + 1 < list.size()) result += list_separator;
    }
    result += "]";
    logger().write_debug([&] {
        return "items_as_json_string-> itemsCount:" + std::to_string(db_service_->items().size()) +
               " result:" + bounded_echo(result);
    });
    return result;
}

void ZEM_HANDLER::finalize_response_put(WSF_REQUEST& request, WSF_RESPONSE& response) const {
    finalize_response("", 200, request, response, false);
}

void ZEM_HANDLER::finalize_response_delete(WSF_REQUEST& request, WSF_RESPONSE& response) const {
    finalize_response("", 200, request, response, false);
}

void ZEM_HANDLER::answer_service_error(WSF_REQUEST& request, WSF_RESPONSE& response) {
    // The error is dereferenced, so callers must have seen has_error() first. It is wiped only
    // after its text and status are written, and it has to be wiped because compute_response_post
    // requires a service without an error.
    finalize_response_with_error(request, response, *db_service_->last_error());
    db_service_->wipe_last_error();
}

void ZEM_HANDLER::answer_new_error(WSF_REQUEST& request, WSF_RESPONSE& response, ZEM_ERROR_REF error) const {
    // The error was made by the handler itself, so the service has nothing to wipe.
    finalize_response_with_error(request, response, *error);
}

}  // namespace ewf
