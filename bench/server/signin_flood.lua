-- wrk script: wrong passwords for one account, as fast as the server answers.
wrk.method = "POST"
wrk.path = "/auth/v1/token?grant_type=password"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["apikey"] = os.getenv("PRADELO_BENCH_KEY")
wrk.body = '{"email":"alvo@bench.test","password":"Errada123Senha"}'

local counts = {}
function response(status)
  counts[status] = (counts[status] or 0) + 1
end
