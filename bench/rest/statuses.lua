-- wrk script: counts answers that are not 200 and keeps the first one, so that a failed run
-- says what went wrong (wrk itself only counts them).
local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

function init(args)
  other = 0
  first_other = ""
end

function response(status, headers, body)
  if status ~= 200 then
    other = other + 1
    if first_other == "" then first_other = status .. " " .. string.sub(body or "", 1, 300) end
  end
end

function done(summary, latency, requests)
  local total, first = 0, ""
  for _, thread in ipairs(threads) do
    total = total + thread:get("other")
    if first == "" then first = thread:get("first_other") end
  end
  if total > 0 then
    io.write(string.format("Answers other than 200: %d, first: %s\n", total, first))
  end
end
