# The product web site the welcome page links to. Empty: the page shows the
# product name without a link. Only https is accepted, with a plain host and
# no user part, and only characters that cannot leave an HTML attribute.
# Also runs on its own: cmake -DQUORLIX_WEBSITE_URL=<address> -P QuorlixWebsite.cmake
set(QUORLIX_WEBSITE_URL "" CACHE STRING "Product web site linked from the welcome page (https only; empty: none)")
if(NOT QUORLIX_WEBSITE_URL STREQUAL ""
   AND NOT QUORLIX_WEBSITE_URL MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?([/?#][A-Za-z0-9._~!$&()*+,;=:@%/?#-]*)?$")
  message(FATAL_ERROR "QUORLIX_WEBSITE_URL must be empty or an https:// address with a host: '${QUORLIX_WEBSITE_URL}'")
endif()
