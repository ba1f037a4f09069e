"""Writes a client configuration that points every host at a running development service.

Usage: client_config.py SERVICE_LINE BASE_CONFIG OUT
SERVICE_LINE is the JSON line the service prints when it listens.
"""
import json
import os
import sys


def main():
    service = json.loads(sys.argv[1])
    with open(sys.argv[2], encoding="utf-8") as f:
        config = json.load(f)
    origin = service["address"]
    config["api_host"] = origin
    config["api_cdn_host"] = origin
    for name in config["hosts"]:
        config["hosts"][name] = origin
    config["hosts"]["API_WEB_SOCKET"] = origin.replace("https://", "wss://", 1)
    config["upload_host"] = origin + "/qiniu"
    config["hub_address"] = service["hub_address"]
    # The client works in its own folder, so the CA file is named absolutely.
    config["ca_file"] = os.path.abspath(service["ca_file"])
    with open(sys.argv[3], "w", encoding="utf-8") as f:
        json.dump(config, f, indent=4)


if __name__ == "__main__":
    main()
