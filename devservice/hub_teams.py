"""Team changes of the hub: invitations, dismissal, leaving, muting and updates
of the demo teams. Only a team's creator may invite, dismiss, mute or update;
every member (and whoever the change removes) gets a team_event."""

import copy

from hub_frames import Fields, FrameError, make_frame

NOT_CREATOR = 802
NO_TEAM, NOT_MEMBER = 803, 804
UNKNOWN_ACCOUNT = 404
# notify_id of each team_event.
INVITED, LEFT, UPDATED, DISMISSED, MUTED = 2000, 2002, 2003, 2004, 2005
UPDATABLE = ("name", "intro", "announcement", "icon", "custom")
MAX_INVITES = 200


class TeamBook:
    def __init__(self, hub):
        self.hub = hub
        # The demo data stays as loaded; this hub's teams change on copies.
        hub.teams = copy.deepcopy(hub.teams)

    def handlers(self):
        return {
            "team_invite": self._invite,
            "team_dismiss": self._dismiss,
            "team_leave": self._leave,
            "team_mute": self._mute,
            "team_update": self._update,
        }

    def _team(self, party, frame, creator_only):
        """The team a change names, or its code: 803 unknown, 804 not a member, 802 not its creator."""
        tid = Fields(frame).id("tid")
        team = self.hub.teams.get(tid)
        if team is None:
            return tid, NO_TEAM
        if party.account not in team["members"]:
            return tid, NOT_MEMBER
        if creator_only and party.account != team["owner"]:
            return tid, NOT_CREATOR
        return tid, team

    def _tell(self, team, notify_id, operator, accounts, receivers):
        team["update_timetag"] = self.hub.clock()
        for account in receivers:
            self.hub.deliver_to_account(account, make_frame(
                "team_event", notify_id=notify_id, tid=team["tid"], operator=operator,
                accids=list(accounts), info=self.hub.team_info(team, account)))

    def _answer(self, party, frame, type_, code, tid, **fields):
        party.deliver(make_frame(type_, frame.get("seq"), code=code, tid=tid, **fields))

    def _invite(self, party, frame):
        accids = frame.get("accids")
        if not isinstance(accids, list) or not 0 < len(accids) <= MAX_INVITES:
            raise FrameError("bad_field", "accids", frame)
        invited = [Fields({"accid": a}, frame).account("accid") for a in accids]
        tid, team = self._team(party, frame, creator_only=True)
        if not isinstance(team, int) and any(a not in self.hub.names for a in invited):
            team = UNKNOWN_ACCOUNT
        if isinstance(team, int):
            self._answer(party, frame, "team_invite_result", team, tid, accids=invited)
            return
        added = [a for a in dict.fromkeys(invited) if a not in team["members"]]
        team["members"].extend(added)
        self._answer(party, frame, "team_invite_result", 200, tid, accids=added)
        self._tell(team, INVITED, party.account, added, team["members"])

    def _dismiss(self, party, frame):
        tid, team = self._team(party, frame, creator_only=True)
        if isinstance(team, int):
            self._answer(party, frame, "team_dismiss_result", team, tid)
            return
        del self.hub.teams[tid]
        members = list(team["members"])
        team["members"] = []
        self._answer(party, frame, "team_dismiss_result", 200, tid)
        self._tell(team, DISMISSED, party.account, [], members)

    def _leave(self, party, frame):
        tid, team = self._team(party, frame, creator_only=False)
        if not isinstance(team, int) and party.account == team["owner"]:
            team = NOT_CREATOR  # the creator dismisses instead
        if isinstance(team, int):
            self._answer(party, frame, "team_leave_result", team, tid)
            return
        receivers = list(team["members"])
        team["members"].remove(party.account)
        self._answer(party, frame, "team_leave_result", 200, tid)
        self._tell(team, LEFT, party.account, [party.account], receivers)

    def _mute(self, party, frame):
        mute = Fields(frame).bool("mute")
        tid, team = self._team(party, frame, creator_only=True)
        if isinstance(team, int):
            self._answer(party, frame, "team_mute_result", team, tid, mute=mute)
            return
        team["mute_all"] = int(mute)
        self._answer(party, frame, "team_mute_result", 200, tid, mute=mute)
        self._tell(team, MUTED, party.account, [], team["members"])

    def _update(self, party, frame):
        info = Fields(frame).object("info")
        changes = {key: info.text(key) for key in UPDATABLE if info.has(key)}
        tid, team = self._team(party, frame, creator_only=True)
        if isinstance(team, int):
            self._answer(party, frame, "team_update_result", team, tid)
            return
        team.update(changes)
        self._answer(party, frame, "team_update_result", 200, tid)
        self._tell(team, UPDATED, party.account, [], team["members"])
