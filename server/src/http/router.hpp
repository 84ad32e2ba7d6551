#pragma once
// Routes a request to the first handler whose path matches, exactly or by prefix;
// what no route claims goes to the fallback (the built client).
#include <string>
#include <vector>

#include "http/message.hpp"

namespace pradelo::server::http {

class Router {
public:
    void exact(std::string path, Handler handler);
    void prefix(std::string pathPrefix, Handler handler);
    void fallback(Handler handler);

    Response operator()(const Request& request) const;

private:
    struct Route {
        std::string path;
        bool isPrefix;
        Handler handler;
    };
    std::vector<Route> routes_;
    Handler fallback_;
};

}  // namespace pradelo::server::http
