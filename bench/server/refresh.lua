-- wrk script: refresh-token grants. Tokens rotate on every use, so each answer's new token
-- goes back in the pool for a later request and no token is sent twice.
local tokens = {}

function init(args)
  for token in string.gmatch(args[1], "[^,]+") do table.insert(tokens, token) end
end

function request()
  local token = table.remove(tokens, 1)
  if token == nil then return wrk.format("GET", "/health") end
  return wrk.format("POST", "/auth/v1/token?grant_type=refresh_token",
    { ["Content-Type"] = "application/json", ["apikey"] = os.getenv("PRADELO_BENCH_KEY") },
    '{"refresh_token":"' .. token .. '"}')
end

function response(status, headers, body)
  local token = string.match(body, '"refresh_token":"([^"]+)"')
  if token then table.insert(tokens, token) end
end

function done(summary, latency, requests)
  io.write(string.format("refreshes %d\n", summary.requests))
end
