#pragma once

#include <string>

// Text for a log line: values of secret-looking names (token, auth, password,
// pwd, secret, key; also percent-encoded) become "***". Reads query and form
// pairs (name=value), JSON members (quoted or escaped inside a JSON string,
// string or bare values, blanks around the colon) and header lines (name: value
// to the end of the line). A value is never masked past the end of the JSON
// string that holds it.
std::string MaskSecrets(const std::string& text);
