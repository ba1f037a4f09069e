"""Certificate authority and server certificates for the development service.

Two authorities are made: the trusted one, whose certificate the client is
given through its CA file setting, and a second one that nobody trusts, used
by the listener that tests certificate verification.
"""

import datetime
import fcntl
import ipaddress
import os

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID


def _name(common_name):
    return x509.Name([
        x509.NameAttribute(NameOID.ORGANIZATION_NAME, "vexa-tea development"),
        x509.NameAttribute(NameOID.COMMON_NAME, common_name),
    ])


def _validity(builder):
    now = datetime.datetime.utcnow()
    return builder.not_valid_before(now - datetime.timedelta(days=1)).not_valid_after(
        now + datetime.timedelta(days=365))


def _make_ca(common_name):
    key = ec.generate_private_key(ec.SECP256R1())
    builder = x509.CertificateBuilder().subject_name(_name(common_name)).issuer_name(
        _name(common_name)).public_key(key.public_key()).serial_number(x509.random_serial_number())
    builder = _validity(builder).add_extension(
        x509.BasicConstraints(ca=True, path_length=0), critical=True).add_extension(
        x509.KeyUsage(digital_signature=True, key_cert_sign=True, crl_sign=True,
                      content_commitment=False, key_encipherment=False, data_encipherment=False,
                      key_agreement=False, encipher_only=False, decipher_only=False), critical=True)
    return key, builder.sign(key, hashes.SHA256())


def _make_leaf(ca_key, ca_cert):
    key = ec.generate_private_key(ec.SECP256R1())
    san = x509.SubjectAlternativeName([
        x509.DNSName("localhost"),
        x509.IPAddress(ipaddress.ip_address("127.0.0.1")),
        x509.IPAddress(ipaddress.ip_address("::1")),
    ])
    builder = x509.CertificateBuilder().subject_name(_name("localhost")).issuer_name(
        ca_cert.subject).public_key(key.public_key()).serial_number(x509.random_serial_number())
    builder = _validity(builder).add_extension(san, critical=False).add_extension(
        x509.BasicConstraints(ca=False, path_length=None), critical=True).add_extension(
        x509.ExtendedKeyUsage([x509.oid.ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
    return key, builder.sign(ca_key, hashes.SHA256())


def _write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, 0o600)


def _pem_cert(cert):
    return cert.public_bytes(serialization.Encoding.PEM)


def _pem_key(key):
    return key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                             serialization.NoEncryption())


def _make_set(folder, prefix, ca_name):
    ca_key, ca_cert = _make_ca(ca_name)
    key, cert = _make_leaf(ca_key, ca_cert)
    files = {
        "ca": os.path.join(folder, prefix + "ca.pem"),
        "cert": os.path.join(folder, prefix + "server.pem"),
        "key": os.path.join(folder, prefix + "server.key"),
    }
    _write(files["ca"], _pem_cert(ca_cert))
    _write(files["cert"], _pem_cert(cert) + _pem_cert(ca_cert))
    _write(files["key"], _pem_key(key))
    return files


def _existing_set(folder, prefix):
    files = {
        "ca": os.path.join(folder, prefix + "ca.pem"),
        "cert": os.path.join(folder, prefix + "server.pem"),
        "key": os.path.join(folder, prefix + "server.key"),
    }
    if not all(os.path.isfile(p) for p in files.values()):
        return None
    with open(files["cert"], "rb") as f:
        cert = x509.load_pem_x509_certificate(f.read())
    if cert.not_valid_after - datetime.timedelta(days=1) < datetime.datetime.utcnow():
        return None
    # Sets made before the service could listen on ::1 do not name it.
    names = cert.extensions.get_extension_for_class(x509.SubjectAlternativeName).value
    if ipaddress.ip_address("::1") not in names.get_values_for_type(x509.IPAddress):
        return None
    return files


def ensure_certificates(folder):
    """Returns the trusted and the untrusted file sets, reusing valid ones in folder.

    Several services may start at once on one folder (tests run in parallel);
    the lock makes one of them create the sets and the others reuse them.
    """
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        return _ensure_sets(folder)


def _ensure_sets(folder):
    trusted = _existing_set(folder, "") or _make_set(folder, "", "vexa-tea development CA")
    untrusted = _existing_set(folder, "untrusted-") or _make_set(
        folder, "untrusted-", "vexa-tea untrusted CA")
    return trusted, untrusted
