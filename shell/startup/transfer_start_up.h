#pragma once

#include <string>

// Downloads and uploads: the HTTP tools and the cloud store trust the same CA
// file as the API, and head images download through the file fetcher.
// An empty ca_file keeps "all.pem" beside the program; an empty upload_host
// keeps the cloud store's own.
void StartTransfers(const std::string& ca_file, const std::string& upload_host);
// After this no download or upload may start.
void StopTransfers();
