"""Hub tokens the service issues at sign-in: the hub lets an account in only
with a token issued for it, and keeps a connection only while its token holds.
The sign-in routes call TokenBook.issue with the sign-in the token belongs to,
and end them with it (logout, expiry, the account's next sign-in)."""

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
        # Called with an account some of whose tokens ended (not for expiry, which
        # whoever holds a token checks as time passes).
        self.ended = lambda account: None

    def issue(self, account, sign_in=None):
        """A fresh token for a known account; several clients of one account
        each keep theirs, the oldest beyond a few are forgotten."""
        if account not in self.accounts:
            raise KeyError(account)
        token = secrets.token_urlsafe(24)
        kept = self.tokens.setdefault(account, [])
        kept.append((token, sign_in, self.clock() + LIFETIME_SECONDS))
        if len(kept) > KEPT_PER_ACCOUNT:
            del kept[:-KEPT_PER_ACCOUNT]
            self.ended(account)
        return token

    def end_sign_ins(self, account, keep=None):
        """Forgets the tokens of the account's sign-ins, all but keep."""
        self._keep(account, lambda t: t[1] is None or t[1] == keep)

    def end_sign_in(self, sign_in):
        for account in list(self.tokens):
            self._keep(account, lambda t: t[1] != sign_in)

    def _keep(self, account, keeps):
        kept = self.tokens.get(account, [])
        left = [t for t in kept if keeps(t)]
        self.tokens[account] = left
        if len(left) < len(kept):
            self.ended(account)

    def check(self, account, token):
        if not isinstance(token, str):
            return False
        now = self.clock()
        matched = False
        for kept, _, expiry in self.tokens.get(account, []):
            matched |= hmac.compare_digest(kept.encode(), token.encode("utf-8", "surrogatepass")) and now < expiry
        return matched
