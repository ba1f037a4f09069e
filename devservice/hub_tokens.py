"""Hub tokens the service issues at sign-in: the hub lets an account in only
with a token issued for it. The sign-in routes call TokenBook.issue."""

import hmac
import secrets

KEPT_PER_ACCOUNT = 8


class TokenBook:
    def __init__(self, accounts):
        self.accounts = set(accounts)
        self.tokens = {}

    def issue(self, account):
        """A fresh token for a known account; several clients of one account
        each keep theirs, the oldest beyond a few are forgotten."""
        if account not in self.accounts:
            raise KeyError(account)
        token = secrets.token_urlsafe(24)
        kept = self.tokens.setdefault(account, [])
        kept.append(token)
        del kept[:-KEPT_PER_ACCOUNT]
        return token

    def check(self, account, token):
        if not isinstance(token, str):
            return False
        matched = False
        for kept in self.tokens.get(account, []):
            matched |= hmac.compare_digest(kept.encode(), token.encode("utf-8", "surrogatepass"))
        return matched
