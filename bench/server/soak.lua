-- wrk script for the soak: reads by id, embedded reads, inserts and updates in turn, and the
-- count of 5xx answers (printed at the end as "server errors N").
local counter = 0
errors = 0  -- global: done() reads it from each thread
local threads = {}

function setup(thread) table.insert(threads, thread) end

function init(args)
  token, clinic, patient = args[1], args[2], args[3]
  headers = { ["apikey"] = os.getenv("PRADELO_BENCH_KEY"), ["Authorization"] = "Bearer " .. token,
              ["Content-Type"] = "application/json" }
end

function request()
  counter = counter + 1
  local kind = counter % 4
  if kind == 0 then
    return wrk.format("GET", "/rest/v1/patients?select=*&id=eq." .. patient, headers)
  elseif kind == 1 then
    return wrk.format("GET", "/rest/v1/patients?select=id,name,tutors(full_name),patient_weights(weight_kg,measured_on)&id=eq." .. patient, headers)
  elseif kind == 2 then
    return wrk.format("POST", "/rest/v1/patient_weights", headers,
      '{"clinic_id":"' .. clinic .. '","patient_id":"' .. patient .. '","measured_on":"2026-03-01","weight_kg":' .. (10 + counter % 7) .. '}')
  end
  return wrk.format("PATCH", "/rest/v1/patients?id=eq." .. patient, headers, '{"name":"Soak ' .. counter .. '"}')
end

function response(status, headers, body)
  if status >= 500 then errors = errors + 1 end
end

function done(summary, latency, requests)
  local total = 0
  for _, thread in ipairs(threads) do total = total + thread:get("errors") end
  io.write(string.format("server errors %d\n", total))
end
