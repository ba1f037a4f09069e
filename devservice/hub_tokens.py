"""Hub tokens the service issues at sign-in: the hub lets an account in only
with a token issued for it. The sign-in routes call TokenBook.issue with the
sign-in the token belongs to, and end them with it (logout, expiry, the
account's next sign-in)."""

import hmac
import secrets
import time

KEPT_PER_ACCOUNT = 8
LIFETIME_SECONDS = 24 * 3600


class TokenBook:
    def __init__(self, accounts, clock=time.monotonic):
        self.accounts = set(accounts)
        self.clock = clock
        # account -> [(token, sign-in or None, expiry)]
        self.tokens = {}

    def issue(self, account, sign_in=None):
        """A fresh token for a known account; several clients of one account
        each keep theirs, the oldest beyond a few are forgotten."""
        if account not in self.accounts:
            raise KeyError(account)
        token = secrets.token_urlsafe(24)
        kept = self.tokens.setdefault(account, [])
        kept.append((token, sign_in, self.clock() + LIFETIME_SECONDS))
        del kept[:-KEPT_PER_ACCOUNT]
        return token

    def end_sign_ins(self, account, keep=None):
        """Forgets the tokens of the account's sign-ins, all but keep."""
        self.tokens[account] = [t for t in self.tokens.get(account, []) if t[1] is None or t[1] == keep]

    def end_sign_in(self, sign_in):
        for account, kept in self.tokens.items():
            self.tokens[account] = [t for t in kept if t[1] != sign_in]

    def live(self, account):
        now = self.clock()
        return any(now < expiry for _, _, expiry in self.tokens.get(account, []))

    def check(self, account, token):
        if not isinstance(token, str):
            return False
        now = self.clock()
        matched = False
        for kept, _, expiry in self.tokens.get(account, []):
            matched |= hmac.compare_digest(kept.encode(), token.encode("utf-8", "surrogatepass")) and now < expiry
        return matched
